// The paste's own cost when the user's clipboard holds a 3840 × 2160 picture copied in a
// toolkit application (offered in a dozen encodings, each made on request), on a private
// X server. "every_type_on_main" is how the clipboard used to be saved (every type read
// on the main thread); the others are the paste as it is now: the read in the
// background, ahead of the paste or at it, and what the main thread still spends.
// Counters in milliseconds; "longest_stall_ms" is the longest time the main thread did
// not get to its event loop.
#include "X11Session.h"

#include "core/Sleep.h"
#include "integration/ClipboardPaste.h"
#include "integration/InsertionTarget.h"
#include "platform/desktop/QtClipboard.h"
#include "platform/fakes/FakeSyntheticKeyboard.h"
#include "platform/fakes/FakeWorkspace.h"
#include "support/Async.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace parlo;

namespace {

test::FixtureApp* viewer = nullptr;

// Measures how long the main thread goes without turning its event loop.
class StallMeter {
public:
    StallMeter()
    {
        ticker_.setInterval(2);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { tick(); });
        clock_.start();
        ticker_.start();
    }
    qint64 longest()
    {
        tick();
        return longest_;
    }

private:
    void tick()
    {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    QTimer ticker_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// The viewer copies its picture again; true once this process has seen the change.
bool pictureCopied(platform::QtClipboard& clipboard)
{
    const qint64 before = clipboard.changeCount();
    return viewer->ask("copy-picture") == "copied"
        && test::runUntil([&] { return clipboard.changeCount() > before; }, 10000);
}

qint64 savedBytes(const QList<platform::ClipboardItem>& items)
{
    qint64 bytes = 0;
    for (const auto& item : items)
        for (const auto& entry : item.entries)
            bytes += entry.second.size();
    return bytes;
}

void everyTypeOnMain(benchmark::State& state)
{
    platform::QtClipboard clipboard;
    for (auto _ : state) {
        if (!pictureCopied(clipboard)) {
            state.SkipWithError("the viewer did not copy its picture");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        qint64 bytes = 0;
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        for (const QString& type : data->formats()) {
            if (type != u"TARGETS" && type != u"MULTIPLE" && type != u"TIMESTAMP" && type != u"SAVE_TARGETS")
                bytes += data->data(type).size();
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["main_thread_ms"] = seconds * 1000; // all of it a stall
        state.counters["saved_bytes"] = double(bytes);
    }
}

void snapshotInBackground(benchmark::State& state)
{
    platform::QtClipboard clipboard;
    for (auto _ : state) {
        if (!pictureCopied(clipboard)) {
            state.SkipWithError("the viewer did not copy its picture");
            return;
        }
        StallMeter stalls;
        QElapsedTimer clock;
        clock.start();
        const auto items = test::run(clipboard.snapshot());
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["read_ms"] = seconds * 1000;
        state.counters["longest_stall_ms"] = double(stalls.longest());
        state.counters["saved_bytes"] = double(savedBytes(items));
    }
}

// One dictation's paste: the clipboard is read ahead when the recording starts
// (`recordingMs` before the paste, 0: no read ahead), then the text is pasted and the
// picture put back.
void paste(benchmark::State& state)
{
    const int recordingMs = int(state.range(0));
    platform::QtClipboard clipboard;
    platform::FakeSyntheticKeyboard keyboard;
    platform::FakeWorkspace workspace;
    ClipboardPaste pasting(clipboard, keyboard, workspace);
    InsertionTarget target;
    target.pid = 4242;
    for (auto _ : state) {
        if (!pictureCopied(clipboard)) {
            state.SkipWithError("the viewer did not copy its picture");
            return;
        }
        StallMeter stalls;
        if (recordingMs > 0) {
            pasting.prefetchClipboard();
            test::run(core::sleepFor(std::chrono::milliseconds(recordingMs)));
        }
        QElapsedTimer clock;
        clock.start();
        const auto prepared = test::run(pasting.preparePaste());
        const qint64 prepareNs = clock.nsecsElapsed();
        clock.restart();
        test::run(pasting.pasteText(*prepared, QStringLiteral("明日の会議は十時からです。"), target));
        const qint64 pasteNs = clock.nsecsElapsed();
        test::run(pasting.awaitClipboardRestore());
        clock.restart();
        clipboard.write(prepared->savedItems); // what the restore does, timed alone
        const qint64 restoreNs = clock.nsecsElapsed();
        const double seconds = double(prepareNs + pasteNs + restoreNs) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["prepare_ms"] = double(prepareNs) / 1e6;
        state.counters["paste_ms"] = double(pasteNs) / 1e6; // the chord's 3 × 10 ms pauses included
        state.counters["restore_ms"] = double(restoreNs) / 1e6;
        state.counters["longest_stall_ms"] = double(stalls.longest());
        state.counters["saved_bytes"] = double(savedBytes(prepared->savedItems));
    }
}

} // namespace

BENCHMARK(everyTypeOnMain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(snapshotInBackground)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(paste)->ArgName("read_ahead_ms")->Arg(8000)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    test::VirtualDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "cannot start the virtual X server: %s\n", qPrintable(display.problem()));
        display.stop();
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    {
        QApplication application(argc, argv);
        auto owner = std::make_unique<test::FixtureApp>(QStringLiteral("picture4k"));
        if (!owner->waitReady()) {
            std::fprintf(stderr, "the picture viewer did not start\n");
        } else {
            viewer = owner.get();
            benchmark::RunSpecifiedBenchmarks();
        }
        viewer = nullptr;
    }
    benchmark::Shutdown();
    display.stop();
    return 0;
}
