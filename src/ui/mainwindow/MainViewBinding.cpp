/*
 * Keeps the dictation screen in step with the application model. mainViewState copies every value
 * the screen shows into one MainViewState, and refresh hands that snapshot to the view through
 * setState. The constructor first gives the view its dictionary, suggestion-card and microphone
 * hooks. It then sets up a RefreshCoalescer that watches the model and calls refresh.
 * connectIntents maps each view signal onto a single model operation, or onto a shell action from
 * MainViewActions. The binding is a child of the view, so its connections and the coalescer are
 * deleted with the view.
 */
#include "ui/mainwindow/MainViewBinding.h"

#include "platform/desktop/DesktopSettings.h"
#include "session/AppModel.h"
#include "ui/mainwindow/MainView.h"
#include "ui/panels/AppModelPanels.h"
#include "ui/panels/MicrophoneStatusView.h"

namespace parlo::ui {

namespace {

// Calls the action only when it tests true. An empty std::function in MainViewActions therefore
// leaves its control doing nothing, instead of throwing std::bad_function_call.
template<typename F, typename... Args>
void runIfSet(const F& action, Args&&... args)
{
    if (action)
        action(std::forward<Args>(args)...);
}

} // namespace

MainViewState mainViewState(const AppModel& model)
{
    MainViewState state;
    state.phase = model.phase.get();
    state.isCancelling = model.isCancelling.get();
    state.ready = model.ready.get();
    state.microphone = model.microphone.get();
    state.accessibility = model.accessibility.get();
    state.hotkeyReady = model.hotkeyReady.get();
    state.shortcutLabel = model.shortcutLabel();
    state.recordingModeHint = model.recordingModeHint();
    state.status = model.status.get();
    state.elapsed = model.elapsed.get();
    state.style = model.style.get();
    state.transcript = model.transcript.get();
    state.rawTranscript = model.rawTranscript.get();
    state.aiNote = model.aiNote.get();
    state.contextNote = model.contextNote.get();
    state.doubtfulWords = model.doubtfulWords.get();
    state.correctionSuggestion = model.correctionSuggestion.get();
    state.translationText = model.translationText.get();
    state.showsSessionNote = model.showsSessionNote();
    // visibleText is asked once with the original shown and once without. Only whether each result
    // is empty is kept, and that decides whether the copy button is enabled in each pane mode.
    state.hasVisibleOriginal = !model.visibleText(true).isEmpty();
    state.hasVisibleTranscript = !model.visibleText(false).isEmpty();
    return state;
}

MainViewBinding::MainViewBinding(MainView& view, AppModel& model, MainViewActions actions)
    : QObject(&view)
    , view_(view)
    , model_(model)
    , actions_(std::move(actions))
{
    view_.setAddDictionaryEntry(addDictionaryEntryAction(model_));
    // The view keeps this connector and runs it on each suggestion card it builds later. It
    // captures the model by pointer, not the binding, so every card is wired to the same model.
    view_.setCardConnector([model = &model_](CorrectionSuggestionCard& card) { connectCorrectionSuggestionCard(card, *model); });
    connectMicrophoneStatus(*view_.microphoneStatus(), model_);
    // Parented to the binding, so the coalescer and its watch end together with the binding; each
    // model change it reports leads to refresh.
    auto* coalescer = new core::RefreshCoalescer([this] { refresh(); }, this);
    coalescer->watch(&model_);
    connectIntents();
    // Shows the model's current values at once, before any change has been reported.
    refresh();
}

void MainViewBinding::refresh()
{
    view_.setState(mainViewState(model_));
}

void MainViewBinding::writeHandEdit(AppModel& model, const QString& text)
{
    // The correction baseline stays, so what the user typed can be compared with it later.
    model.setTranscriptKeepingBaseline(text);
    model.scheduleCorrectionCheck();
}

void MainViewBinding::connectIntents()
{
    AppModel* model = &model_;
    // A reference into actions_, which lives exactly as long as the binding. Every connection
    // below uses this binding as its context, so a lambda holding this reference is disconnected
    // before the reference could dangle.
    const MainViewActions& actions = actions_;
    connect(&view_, &MainView::recordToggled, this, [model] { model->toggleRecording(false); });
    connect(&view_, &MainView::cancelRequested, this, [model] { model->cancelOperation(); });
    connect(&view_, &MainView::styleChosen, this, [model](PolishStyle style) {
        // A style chosen while a session is running is ignored; paneHeader also disables the
        // picker outside idle.
        if (model->phase.get() == VoicePhase::idle)
            model->style.set(style);
    });
    connect(&view_, &MainView::transcriptEdited, this,
            [model](const QString& text) { writeHandEdit(*model, text); });
    connect(&view_, &MainView::refreshCapabilitiesRequested, this, [model] { model->refreshCapabilities(); });
    connect(&view_, &MainView::prepareRequested, this, [model] { model->prepareRecognizer(); });
    connect(&view_, &MainView::translationShowRequested, this, [model] { model->showTranslationView(); });
    connect(&view_, &MainView::settingsRequested, this, [&actions] { runIfSet(actions.openSettings); });
    // Where no prompt and no settings page opens, the screen says how to do it by hand.
    connect(&view_, &MainView::accessibilityRequested, this, [&actions, view = &view_] {
        // Having no DesktopSettings at all and a request that opened nothing both fall back to the
        // written instructions.
        if (!actions.desktopSettings || !platform::requestAccessibility(*actions.desktopSettings))
            view->showAccessibilityHowTo();
    });
    connect(&view_, &MainView::polishRequested, this, [model] { model->polishTypedText(); });
    connect(&view_, &MainView::sampleRequested, this, [model] { model->insertSampleText(); });
    connect(&view_, &MainView::revertRequested, this, [model] { model->revertToOriginal(); });
    connect(&view_, &MainView::copyRequested, this, [model](bool original) { model->copyResult(original); });
    connect(&view_, &MainView::clearRequested, this, [model] { model->clearResult(); });
}

} // namespace parlo::ui
