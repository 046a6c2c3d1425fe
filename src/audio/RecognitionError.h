#pragma once

#include <QString>

namespace parlo {

// A failure of sample collection or decoding, with its user-facing text.
struct RecognitionError {
    QString message;

    bool operator==(const RecognitionError&) const = default;
};

inline QString localizedDescription(const RecognitionError& error)
{
    return error.message;
}

} // namespace parlo
