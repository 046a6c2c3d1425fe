#pragma once

#include <QString>

namespace parlo {

// Why a translation was refused or failed. Each case describes itself with the message
// shown to the user.
enum class LocalTranslationError {
    emptySelection,
    selectionTooLong,
    needsDownload,
    unsupportedLanguages,
    busy,
    timedOut,
    emptyResult,
    resultTooLong,
    failed,
};

QString localizedDescription(LocalTranslationError error);

} // namespace parlo
