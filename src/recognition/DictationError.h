#pragma once

#include <QString>

namespace parlo {

// A failure that the dictation engine and the recogniser interface word themselves.
struct DictationError {
    QString message;

    bool operator==(const DictationError&) const = default;
};

inline QString localizedDescription(const DictationError& error)
{
    return error.message;
}

} // namespace parlo
