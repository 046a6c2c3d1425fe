#pragma once

#include "core/Expected.h"
#include "translation/LocalTranslationError.h"

#include <QString>

#include <optional>

namespace parlo {

// How a translation ended without a text: with an error, or cancelled. Cancellation is
// not an error: it has no message, and callers report it in their own words.
class LocalTranslationFailure {
public:
    LocalTranslationFailure(LocalTranslationError error)
        : error_(error)
    {
    }
    static LocalTranslationFailure cancellation() { return LocalTranslationFailure(); }

    bool isCancellation() const { return !error_.has_value(); }
    std::optional<LocalTranslationError> error() const { return error_; }
    // The error's description; empty for a cancellation.
    QString message() const { return error_ ? localizedDescription(*error_) : QString(); }

    bool operator==(const LocalTranslationFailure&) const = default;

private:
    LocalTranslationFailure() = default;
    std::optional<LocalTranslationError> error_;
};

// The Japanese text, or why there is none.
using LocalTranslationResult = core::Expected<QString, LocalTranslationFailure>;

} // namespace parlo
