#pragma once

#include "recognition/whisper/WhisperArtifact.h"

#include <QString>

#include <optional>
#include <vector>

namespace parlo {

// The Whisper build: the normal one (about 3.1 GB) or the memory-saving one (about
// 0.95 GB). Stored in the settings as its raw value.
enum class WhisperModelVariant {
    largeV3,
    largeV3Compact947,
};

namespace WhisperModelVariants {

const std::vector<WhisperModelVariant>& allCases();
QString rawValue(WhisperModelVariant variant);
std::optional<WhisperModelVariant> fromRawValue(const QString& raw);

QString displayName(WhisperModelVariant variant);
// "3.1GB" or "0.95GB".
QString sizeText(WhisperModelVariant variant);
// 通常版（3.1GB） or 省メモリ版（0.95GB）.
QString sizeLabel(WhisperModelVariant variant);
QString loadingMessage(WhisperModelVariant variant);
// The build's folder under the application's data folder; computed once.
QString modelDirectory(WhisperModelVariant variant);
QString remoteFolder(WhisperModelVariant variant);
const std::vector<WhisperModelStore::Artifact>& artifacts(WhisperModelVariant variant);
// Names the whole set of pinned files of the build.
QString expectedRevision(WhisperModelVariant variant);

} // namespace WhisperModelVariants

} // namespace parlo
