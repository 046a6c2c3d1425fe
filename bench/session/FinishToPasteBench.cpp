/*
 * Times the model's path from stopping a recording to its paste call, in a session fixture with
 * every layer faked. Each pass starts a recording, waits for the recording phase, starts the clock
 * and stops recording, then waits for the replaced paste to fire; the manual time is only that
 * interval. It then waits for idle so the next pass starts from rest.
 */
#include "session/SessionFixture.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// The model's own work from the end of a recording to the paste call, every layer
// faked and no language model: a 1,000-character transcript, an 800-entry vocabulary
// (target: < 10 ms).
void BM_FinishRecordingToPaste(benchmark::State& state)
{
    test::SessionFixture fixture;
    QStringList lines;
    for (int i = 0; i < 800; ++i)
        lines << u"よみ%1|ヨミ%1=Term%1"_s.arg(i);
    fixture.defaults.set("dictionary", lines.join(u'\n'));
    fixture.defaults.set("recognitionModel", "apple");
    fixture.languageModel->setAvailable(false);
    fixture.apple->prepared = true;
    // Repeated 30 times and cut to 1,000 units, the text holds よみ12 and Term40, which match
    // entries of the vocabulary.
    fixture.apple->finishResult = QString(u"今日は晴れています。よみ12とTerm40の話をします。"_s).repeated(30).left(1000);
    fixture.focusedField = test::SessionFixture::field();
    AppModel& model = fixture.build();

    QElapsedTimer elapsed;
    std::optional<qint64> pastedAfter;
    // The replacement paste records the time since the clock started and reports success.
    model.desktop.pasteText = [&](QString, InsertionTarget, core::CancelToken) -> QCoro::Task<bool> {
        pastedAfter = elapsed.nsecsElapsed();
        co_return true;
    };
    for (auto _ : state) {
        model.toggleRecording(true);
        test::runUntil([&] { return model.phase.get() == VoicePhase::recording; });
        pastedAfter.reset();
        elapsed.start();
        model.toggleRecording(false);
        test::runUntil([&] { return pastedAfter.has_value(); });
        state.SetIterationTime(double(*pastedAfter) / 1e9);
        test::runUntil([&] { return model.phase.get() == VoicePhase::idle; });
    }
}
BENCHMARK(BM_FinishRecordingToPaste)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
