#include "recognition/whisper/WhisperBuilds.h"

#include "platform/system/AppPaths.h"
#include "recognition/whisper/WhisperModelSources.h"

namespace parlo::WhisperBuilds {

namespace {

using WhisperModelStore::Artifact;

QString buildFolder(const QString& name)
{
    return platform::AppPaths::standard().applicationSupport + u"/Models/"_qs + name;
}

} // namespace

QString loadingMessage(WhisperModelVariant variant)
{
    return parlo::displayName(variant) + u"をこのコンピューターのメモリへ読み込んでいます…"_qs;
}

QString modelDirectory(WhisperModelVariant variant)
{
    static const QString large = buildFolder(u"Whisper-large-v3"_qs);
    static const QString compact = buildFolder(u"Whisper-large-v3-947MB"_qs);
    return variant == WhisperModelVariant::largeV3 ? large : compact;
}

QString modelFileName(WhisperModelVariant variant)
{
    return QString::fromLatin1(WhisperModelSources::source(variant).fileName);
}

const std::vector<Artifact>& artifacts(WhisperModelVariant variant)
{
    static const std::vector<Artifact> large{WhisperModelSources::artifact(WhisperModelVariant::largeV3)};
    static const std::vector<Artifact> compact{WhisperModelSources::artifact(WhisperModelVariant::largeV3Compact947)};
    return variant == WhisperModelVariant::largeV3 ? large : compact;
}

QString expectedRevision(WhisperModelVariant variant)
{
    const auto& file = WhisperModelSources::source(variant);
    return QString::fromLatin1(file.fileName) + u"@sha1:"_qs + QString::fromLatin1(file.sha1);
}

} // namespace parlo::WhisperBuilds
