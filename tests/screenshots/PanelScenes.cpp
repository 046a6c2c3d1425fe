/*
 * Registers the screenshot scenes for small standalone panels: a correction suggestion, a
 * comparison of two recognition results, the microphone status while recording, a dictionary entry
 * popover and the about box. Each build lambda ignores the appearance it is given and fills the
 * panel with fixed sample data. Every panel except the about box is passed to onPage, which places
 * it in a padded page of the picture's size. The page owns the panel through Qt parenting, so the
 * returned unique_ptr keeps the panel alive until it is grabbed.
 */
#include "Scenes.h"

#include "app/AboutBox.h"
#include "ui/panels/ComparisonPanel.h"
#include "ui/panels/CorrectionSuggestionCard.h"
#include "ui/panels/DictionaryEntryPopover.h"
#include "ui/panels/MicrophoneStatusView.h"

#include <QVBoxLayout>

namespace parlo::screenshots {

namespace {

// The panel on a page of the canvas colour, as the screens around it show it.
std::unique_ptr<QWidget> onPage(QWidget* panel, QSize size)
{
    // The page is the returned owner, and the panel is reparented to it below, so destroying the
    // page also destroys the panel.
    auto page = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(20, 20, 20, 20);
    panel->setParent(page.get());
    layout->addWidget(panel);
    // The stretch takes the spare height, so the panel keeps its own height at the top of the page
    // instead of being pulled to fill it.
    layout->addStretch(1);
    // The caller picks the picture size, e.g. 560×220 for the correction card.
    page->resize(size);
    return page;
}

// A recording session whose default device is also the first of the two listed inputs, with a live
// reading on it.
ui::MicrophoneStatusSnapshot recordingMicrophone()
{
    ui::MicrophoneStatusSnapshot s;
    s.phase = VoicePhase::recording;
    // Id 1 matches the first entry in inputDevices, so the default microphone is one of the listed
    // inputs.
    s.defaultMicrophone = MicrophoneDevice{.id = 1, .name = QStringLiteral("内蔵マイク"), .isConnected = true};
    s.inputDevices = {{.id = 1, .uid = QStringLiteral("builtin"), .name = QStringLiteral("内蔵マイク"), .transport = std::nullopt},
                      {.id = 2, .uid = QStringLiteral("usb"), .name = QStringLiteral("USBマイク"), .transport = std::nullopt}};
    MicrophoneReading reading;
    // The reading is tied to the default device, so the level belongs to the selected microphone.
    reading.device = s.defaultMicrophone;
    reading.level = 0.55;
    reading.state = MicrophoneReading::State::receiving;
    s.microphoneReading = reading;
    return s;
}

} // namespace

void addPanelScenes(Scenes& scenes)
{
    // The scene name is the stem of the picture's file name.
    scenes.push_back({QStringLiteral("panel-correction-suggestion"), [](AppAppearance) {
                          return onPage(new ui::CorrectionSuggestionCard({QStringLiteral("くらうど"), QStringLiteral("Claude")}),
                                        {560, 220});
                      }});

    scenes.push_back({QStringLiteral("panel-comparison"), [](AppAppearance) {
                          auto* panel = new ui::ComparisonPanel;
                          // The first row is the pasted result with difference 0; the second,
                          // slower row differs by one character, which the summary line passed
                          // below also states.
                          ModelComparisonRow apple{.model = SpeechRecognitionModel::apple,
                                                   .text = QStringLiteral("明日の会議は3時からです。"),
                                                   .seconds = 0.8,
                                                   .error = std::nullopt,
                                                   .isPasted = true,
                                                   .isAdopted = false,
                                                   .pending = false,
                                                   .difference = 0};
                          ModelComparisonRow whisper{.model = SpeechRecognitionModel::whisper,
                                                     .text = QStringLiteral("明日の会議は三時からです。"),
                                                     .seconds = 2.4,
                                                     .error = std::nullopt,
                                                     .isPasted = false,
                                                     .isAdopted = false,
                                                     .pending = false,
                                                     .difference = 1};
                          // Rows, summary, the pasted row's text as the chosen result, and an idle
                          // phase so no comparison is shown as running.
                          panel->setSnapshot({{apple, whisper},
                                              QStringLiteral("2つの結果の違いは1文字です。"),
                                              apple.text,
                                              VoicePhase::idle});
                          return onPage(panel, {600, 360});
                      }});

    scenes.push_back({QStringLiteral("panel-microphone-recording"), [](AppAppearance) {
                          auto* view = new ui::MicrophoneStatusView(false);
                          view->setSnapshot(recordingMicrophone());
                          return onPage(view, {560, 200});
                      }});

    scenes.push_back({QStringLiteral("panel-dictionary-entry"), [](AppAppearance) {
                          // Both callbacks do nothing, and the first returns an empty optional, so
                          // saving from the picture stores nothing.
                          auto* popover = new ui::DictionaryEntryPopover(
                              QStringLiteral("くらうど"), QStringLiteral("Claude"),
                              [](const QString&, const QString&, bool) { return std::optional<QString>(); }, [] {});
                          // Clearing the window flags to Qt::Widget turns the popover into an
                          // ordinary child widget, so it is drawn inside the page rather than as
                          // its own window.
                          popover->setWindowFlags(Qt::Widget);
                          return onPage(popover, {460, 260});
                      }});

    // The declared return type makes the lambda return the base-class pointer. The about box is
    // grabbed at its own size, without a page.
    scenes.push_back({QStringLiteral("panel-about"), [](AppAppearance) -> std::unique_ptr<QWidget> {
                          return std::make_unique<app::AboutBox>(QStringLiteral("バージョン 0.1.0（ビルド 1）"));
                      }});
}

} // namespace parlo::screenshots
