#pragma once

#include "core/Cancellation.h"
#include "core/Expected.h"

#include <QImage>
#include <QList>
#include <QString>

namespace parlo::platform {

// One line of recognised text.
struct RecognizedLine {
    QString text;
    double confidence = 0; // 0 … 1

    bool operator==(const RecognizedLine&) const = default;
};

// Why recognition gave nothing.
struct TextRecognitionError {
    enum class Kind {
        cancelled, // the token was cancelled
        unavailable, // no engine or language data here
        failed, // the engine failed, or finished with neither text nor an error
    };
    Kind kind = Kind::failed;
    QString message; // for diagnostics

    bool operator==(const TextRecognitionError&) const = default;
};

// Accurate text recognition of Japanese and English, without dictionary correction.
//
// Contract: `recognize` blocks its caller and may be called from any thread, also
// concurrently; never call it on the main thread. It returns the lines in reading
// order (top to bottom), each with the engine's confidence, and stops early with
// `cancelled` once `token` is cancelled.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;

    virtual core::Expected<QList<RecognizedLine>, TextRecognitionError> recognize(const QImage& image,
                                                                                 const core::CancelToken& token)
        = 0;

    // Loads what the engine needs ahead of the first recognition, which otherwise does
    // it. Blocks; never call it on the main thread. Nothing to do for engines that keep
    // nothing loaded.
    virtual void warmUp() {}
};

} // namespace parlo::platform
