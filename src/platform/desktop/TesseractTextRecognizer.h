#pragma once

#include "platform/desktop/TextRecognizer.h"

#include <memory>

namespace parlo::platform {

// Text recognition with Tesseract 5 (LSTM engine, Japanese and English language data,
// no dictionary correction). A tall picture is cut at blank rows into up to
// `maximumBands` bands that are read at the same time, each by an engine of its own;
// engines are loaded once and kept. Light text on a dark background is inverted first.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    explicit TesseractTextRecognizer(int maximumBands = 8);
    ~TesseractTextRecognizer() override;

    // Loads the engines now (each takes a few hundred milliseconds); otherwise the
    // first recognition does. Blocks; never on the main thread.
    void warmUp() override;

    core::Expected<QList<RecognizedLine>, TextRecognitionError> recognize(const QImage& image,
                                                                         const core::CancelToken& token) override;

    struct Pool;

private:
    int maximumBands_;
    std::shared_ptr<Pool> pool_;
};

// Rows at which a picture may be cut into `bands` bands without cutting through text:
// uniform rows near the even split points. Fewer cuts where no such row is near.
QList<int> bandCuts(const QImage& grayscale, int bands);

} // namespace parlo::platform
