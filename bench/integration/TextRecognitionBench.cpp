// Text recognition of a 1280 × 800 window of mixed Japanese and English text, as the
// window reader sees it (engines already loaded). The session waits at most 1.2 s for
// the window's text; recognition should take well under half of that.
#include "core/Cancellation.h"
#include "integration/WindowTextReading.h"
#include "platform/desktop/TesseractTextRecognizer.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

QImage windowPicture()
{
    QImage image(1280, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QStringList lines{
        QStringLiteral("会議の議事録を共有します。Parlo の新しいバージョン 2.3 をリリースしました。"),
        QStringLiteral("Please review the pull request #128 before Friday."),
        QStringLiteral("明日の打ち合わせは15:00から会議室Bで行います。"),
        QStringLiteral("GitHub Actions のワークフローが失敗しています。"),
        QStringLiteral("The quick brown fox jumps over the lazy dog 12345."),
    };
    int y = 40;
    for (int i = 0; y < 780; ++i, y += 28)
        painter.drawText(20, y, lines[i % lines.size()]);
    return image;
}

void recognizeWindow(benchmark::State& state)
{
    parlo::platform::TesseractTextRecognizer recognizer;
    recognizer.warmUp();
    const QImage image = windowPicture();
    qsizetype characters = 0;
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        auto lines = recognizer.recognize(image, parlo::core::CancelToken());
        if (!lines) {
            state.SkipWithError(lines.error().message.toStdString().c_str());
            return;
        }
        characters = parlo::WindowTextRecognition::joinedText(*lines).size();
        benchmark::DoNotOptimize(characters);
    }
    state.counters["characters"] = double(characters);
    // Work of all bands together: the wall time on an idle machine is about this
    // divided by the number of bands read at once.
    state.counters["cpu_ms_all_threads"] = benchmark::Counter(
        1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC / double(state.iterations()));
}
BENCHMARK(recognizeWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
