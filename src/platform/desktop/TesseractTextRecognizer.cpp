/*
 * Recognises text with Tesseract by cutting a grayscale copy of the picture into horizontal bands
 * that are read in parallel. bandCuts chooses the cuts at near-blank rows, and each band goes to
 * its own std::async task running readBand. readBand inverts dark bands, borrows an engine from
 * the shared Pool, recognises with a cancel callback, gathers the lines and returns the engine.
 * recognize concatenates band results in top-to-bottom order and reports the first band's error if
 * any band failed.
 */
#include "platform/desktop/TesseractTextRecognizer.h"

#include "platform/system/Logging.h"

#include <QThread>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <vector>

namespace parlo::platform {

using Engine = tesseract::TessBaseAPI;

struct TesseractTextRecognizer::Pool {
    std::mutex mutex;
    // Engines that are initialised and cleared, waiting to be reused; always accessed under mutex.
    std::vector<std::unique_ptr<Engine>> idle;

    // An engine ready to read, or nothing when the language data cannot be loaded.
    std::unique_ptr<Engine> acquire()
    {
        {
            // The lock covers only the idle list, so engines that must be created initialise
            // concurrently outside it.
            std::lock_guard lock(mutex);
            if (!idle.empty()) {
                auto engine = std::move(idle.back());
                idle.pop_back();
                return engine;
            }
        }
        auto engine = std::make_unique<Engine>();
        // A failed Init is not cached, so every later acquire tries again.
        if (engine->Init(nullptr, "jpn+eng", tesseract::OEM_LSTM_ONLY) != 0) {
            qCWarning(platformLog, "Tesseract cannot load the jpn+eng language data");
            return nullptr;
        }
        // Inversion is done once per band below; the engine's own per-line retry is slow.
        engine->SetVariable("tessedit_do_invert", "0");
        engine->SetPageSegMode(tesseract::PSM_AUTO);
        return engine;
    }

    void release(std::unique_ptr<Engine> engine)
    {
        // Clear drops the previous image and results before the engine goes back to the idle list.
        engine->Clear();
        std::lock_guard lock(mutex);
        idle.push_back(std::move(engine));
    }
};

namespace {

bool isUniformRow(const QImage& image, int y)
{
    const uchar* row = image.constScanLine(y);
    const auto [low, high] = std::minmax_element(row, row + image.width());
    // A row whose gray values span less than 12 levels counts as blank; 240..250 qualifies,
    // 20..250 does not. Assumes one byte per pixel.
    return *high - *low < 12;
}

// Tesseract's cancel callback; returning true stops Recognize. The token arrives through
// cancel_this.
bool shouldCancel(void* token, int)
{
    return static_cast<const core::CancelToken*>(token)->isCancelled();
}

TextRecognitionError cancelled()
{
    return {TextRecognitionError::Kind::cancelled, QStringLiteral("cancelled")};
}

using BandResult = core::Expected<QList<RecognizedLine>, TextRecognitionError>;

BandResult readBand(TesseractTextRecognizer::Pool& pool, QImage band, const core::CancelToken& token)
{
    // One thread per engine: the bands are the parallelism. The engine's own OpenMP
    // teams are started for every step of a line and spin while they wait; several of
    // them on a busy machine fight each other for minutes. With dynamic teams, the
    // team size is capped by this thread's thread count.
    omp_set_dynamic(1);
    // These OpenMP settings belong to the calling thread, so they are set again in every band
    // task.
    omp_set_num_threads(1);
    if (token.isCancelled())
        return core::unexpected(cancelled());
    qint64 sum = 0;
    for (int y = 0; y < band.height(); ++y) {
        const uchar* row = band.constScanLine(y);
        for (int x = 0; x < band.width(); ++x)
            sum += row[x];
    }
    // A mean below 128 means a dark background. For example, a 100x10 band summing to 80000 has a
    // mean of 80 and is inverted. The size check guards the division.
    if (band.width() * band.height() > 0 && sum / (qint64(band.width()) * band.height()) < 128)
        band.invertPixels();

    auto engine = pool.acquire();
    if (!engine)
        return core::unexpected(TextRecognitionError{TextRecognitionError::Kind::unavailable,
                                                     QStringLiteral("Tesseract cannot load the jpn and eng language data")});
    // One byte per pixel. bytesPerLine is passed because QImage pads scanlines.
    engine->SetImage(band.constBits(), band.width(), band.height(), 1, int(band.bytesPerLine()));
    engine->SetSourceResolution(96);
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &shouldCancel;
    // The const_cast is only for the C callback's void*; shouldCancel casts it back to const.
    monitor.cancel_this = const_cast<core::CancelToken*>(&token);
    const int status = engine->Recognize(&monitor);
    // Cancellation is checked before status so that a cancelled run reports cancelled, not failed.
    // Every exit returns the engine to the pool.
    if (token.isCancelled()) {
        pool.release(std::move(engine));
        return core::unexpected(cancelled());
    }
    if (status != 0) {
        qCWarning(platformLog, "Tesseract recognition of a %dx%d band failed (status %d)", band.width(), band.height(),
                  status);
        pool.release(std::move(engine));
        return core::unexpected(TextRecognitionError{TextRecognitionError::Kind::failed, QStringLiteral("recognition failed")});
    }
    std::unique_ptr<tesseract::ResultIterator> iterator(engine->GetIterator());
    if (!iterator) {
        // Finished with neither text nor an error: a failure, not an empty page.
        qCWarning(platformLog, "Tesseract finished a %dx%d band without a result", band.width(), band.height());
        pool.release(std::move(engine));
        return core::unexpected(TextRecognitionError{TextRecognitionError::Kind::failed, QStringLiteral("no result")});
    }
    QList<RecognizedLine> lines;
    do {
        std::unique_ptr<char[]> text(iterator->GetUTF8Text(tesseract::RIL_TEXTLINE));
        if (!text)
            continue;
        const QString line = QString::fromUtf8(text.get()).trimmed();
        if (!line.isEmpty())
            lines.append(RecognizedLine{line, iterator->Confidence(tesseract::RIL_TEXTLINE) / 100.0});
    } while (iterator->Next(tesseract::RIL_TEXTLINE));
    // The iterator reads the engine's results, which release's Clear frees, so it must go first.
    iterator.reset();
    pool.release(std::move(engine));
    return lines;
}

} // namespace

QList<int> bandCuts(const QImage& grayscale, int bands)
{
    QList<int> cuts;
    const int height = grayscale.height();
    // Each band must be at least 64 rows tall, so pictures under 128 rows, or a request for one
    // band, get no cuts.
    if (bands < 2 || height < 2 * 64)
        return cuts;
    const int reach = height / (2 * bands);
    int previous = 0;
    for (int k = 1; k < bands; ++k) {
        const int target = height * k / bands;
        // Searches outwards from each even split, above before below. With height 1000 and 4
        // bands, reach is 125 and the targets are 250, 500 and 750; offset 1 tries 249, then 251.
        // A split with no blank row in reach is skipped, giving fewer bands.
        for (int offset = 0; offset <= reach; ++offset) {
            const int candidates[] = {target - offset, target + offset};
            const auto found = std::find_if(std::begin(candidates), std::end(candidates), [&](int y) {
                return y - previous >= 64 && height - y >= 64 && isUniformRow(grayscale, y);
            });
            if (found != std::end(candidates)) {
                cuts.append(*found);
                previous = *found;
                break;
            }
        }
    }
    return cuts;
}

TesseractTextRecognizer::TesseractTextRecognizer(int maximumBands)
    : maximumBands_(std::max(1, maximumBands))
    , pool_(std::make_shared<Pool>())
{
}

TesseractTextRecognizer::~TesseractTextRecognizer() = default;

// Starts one engine load per possible band, each on its own thread, so the initialisations
// overlap; engines that fail to load are dropped.
void TesseractTextRecognizer::warmUp()
{
    std::vector<std::future<std::unique_ptr<Engine>>> loads;
    for (int i = 0; i < maximumBands_; ++i)
        loads.push_back(std::async(std::launch::async, [pool = pool_] { return pool->acquire(); }));
    for (auto& load : loads) {
        if (auto engine = load.get())
            pool_->release(std::move(engine));
    }
}

core::Expected<QList<RecognizedLine>, TextRecognitionError> TesseractTextRecognizer::recognize(
    const QImage& image, const core::CancelToken& token)
{
    if (image.isNull())
        return core::unexpected(TextRecognitionError{TextRecognitionError::Kind::failed, QStringLiteral("no picture")});
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The band count is capped by both the limit and the cores; 8 allowed on 4 cores gives 4.
    const int bands = std::min(maximumBands_, std::max(1, QThread::idealThreadCount()));
    QList<int> edges = bandCuts(gray, bands);
    // Cuts {250, 500} on a height of 1000 give edges {0, 250, 500, 1000}, which is three bands.
    edges.prepend(0);
    edges.append(gray.height());

    std::vector<std::future<BandResult>> results;
    for (qsizetype i = 0; i + 1 < edges.size(); ++i) {
        // Each task gets its own copy of the band's pixels.
        QImage band = gray.copy(0, edges[i], gray.width(), edges[i + 1] - edges[i]);
        results.push_back(std::async(std::launch::async, [pool = pool_, band = std::move(band), token]() {
            return readBand(*pool, band, token);
        }));
    }
    QList<RecognizedLine> lines;
    std::optional<TextRecognitionError> error;
    // Futures are read in band order, which keeps the lines top to bottom. Every band is awaited
    // even after an error, and only the first error is kept.
    for (auto& result : results) {
        BandResult band = result.get();
        if (!band) {
            if (!error)
                error = band.error();
            continue;
        }
        lines += *band;
    }
    if (error)
        return core::unexpected(*error);
    return lines;
}

} // namespace parlo::platform
