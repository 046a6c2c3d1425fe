#include "session/AppModel.h"

#include "core/Sleep.h"
#include "core/Task.h"
#include "platform/settings/SettingsStore.h"
#include "polishing/TextPolisher.h"
#include "recognition/DictationEngine.h"
#include "session/OnboardingStep.h"
#include "translation/LocalTranslator.h"

#include <QPointer>

namespace parlo {

namespace {

constexpr core::Duration microphonePollInterval = core::seconds(2.0);

bool meters(VoicePhase phase)
{
    return phase == VoicePhase::preparing || phase == VoicePhase::recording || phase == VoicePhase::finishing;
}

} // namespace

AppModel::AppModel(Dependencies dependencies, AppModelPlatform desktopClosures, QObject* parent)
    : core::ObservableModel(parent)
    , desktop(std::move(desktopClosures))
    , defaults_(dependencies.defaults)
    , historyStore_(dependencies.historyStore)
    , engine_(dependencies.engine)
    , polisher_(dependencies.polisher)
    , translator_(dependencies.translator)
    , windowReader_(dependencies.windowReader)
    , microphonePermission_(std::move(dependencies.microphonePermission))
    , machine_(dependencies.machine)
    , measureFreeDisk_(std::move(dependencies.measureFreeDisk))
{
    screenPermission.setSilently(desktop.screenCaptureAllowed());
    aiAvailable.setSilently(polisher_.available());
    aiAvailability.setSilently(polisher_.availabilityStatus());

    settingsNotes_ = SettingsFileNotes(defaults_.recovery());
    defaults_.observeSaves([this](const std::optional<platform::SettingsSaveFailure>& failure) { settingsSaved(failure); });
    loadSettings();
    installCallbacks();
    translationStatus.setSilently(translationHint());
    if (keepsTranslationHistory.get())
        loadTranslationHistory();
    // While the first-run guide is pending it asks for the microphone itself.
    microphoneRequestDeferred = isGuidePending(defaults_);

    if (dependencies.startsMonitoring)
        startMonitoring();
}

AppModel::~AppModel()
{
    for (const core::TaskHandle<void>* task : {&microphonePollTimer, &clock, &busyNoticeClear, &operation, &clipboardWait,
                                               &correctionSettle, &cancellation_, &exportTask_})
        task->cancel();
    windowCapture.cancel();
    defaults_.observeSaves({});
    // The callbacks left in the engine and the polisher hold the model weakly.
}

void AppModel::installCallbacks()
{
    const QPointer<AppModel> self(this);
    polisher_.onPartialText = [self](const QString& text) {
        if (self)
            self->polishPreview.set(text);
    };
    engine_.setOnPartial([self](const QString& text) {
        if (self && self->phase.get() == VoicePhase::finishing)
            self->recognitionPreview.set(text);
    });
    // Live text reaches the screen here whatever livePreview says; that setting only
    // configures the engine.
    engine_.setOnUpdate([self](const QString& text) {
        if (self)
            self->transcript.set(text);
    });
    engine_.setOnStatus([self](const QString& text) {
        if (self)
            self->status.set(text);
    });
    engine_.setOnMicrophone([self](const MicrophoneReading& reading) {
        if (!self || !meters(self->phase.get()))
            return;
        self->microphoneReading.set(reading);
        if (reading.state == MicrophoneReading::State::interrupted && reading.lastBufferAge
            && *reading.lastBufferAge > self->microphoneGap.get())
            self->microphoneGap.set(*reading.lastBufferAge);
    });
    engine_.setOnFailure([self](const QString& message) {
        if (self)
            self->handleEngineFailure(message);
    });
}

void AppModel::startMonitoring()
{
    refreshMicrophones();
    const QPointer<AppModel> self(this);
    microphonePollTimer = core::spawn([self](core::CancelToken token) -> QCoro::Task<void> {
        while (co_await core::sleepFor(microphonePollInterval, token)) {
            if (!self)
                co_return;
            self->refreshMicrophones();
        }
    });
    refreshCapabilities();
    core::spawn([self]() -> QCoro::Task<void> {
        if (self)
            self->prepareRecognizer();
        co_return;
    });
}

void AppModel::handleEngineFailure(const QString& message)
{
    // A dictation (not a model preparation) ends: its HUD says why.
    const VoicePhase failed = phase.get();
    const bool dictation = failed != VoicePhase::idle && (failed != VoicePhase::preparing || startingSession == runID);
    // Whatever the phase, the session ends here and every continuation of it is stale.
    runID = QUuid::createUuid();
    operation.cancel();
    operation = {};
    stopWhenReady = false;
    sessionUsesHold = false;
    clock.cancel();
    clock = {};
    acceptsHotkeyCancel = false;
    stopWindowCapture();
    selectedText.reset();
    selectedTextError.reset();
    target.reset();
    // Before recording began the text on screen is not this session's.
    if (failed != VoicePhase::idle && failed != VoicePhase::preparing && rawTranscript.get().isEmpty())
        rawTranscript.set(transcript.get());
    advancePhase(PhaseEvent::ended);
    status.set(message);
    if (dictation)
        showBusyNotice(message);
    else
        notifyVisualChange();
}

void AppModel::notifyVisualChange()
{
    emit visualStateChanged();
}

void AppModel::notifyHotkeyChange()
{
    emit hotkeyChanged();
}

bool AppModel::isCurrent(const QUuid& sessionID, const core::CancelToken& token) const
{
    return runID == sessionID && !token.isCancelled();
}

void AppModel::openSupportPage(const QUrl& page)
{
    const QPointer<AppModel> self(this);
    const auto open = desktop.openUrl;
    core::spawn([self, open, page]() -> QCoro::Task<void> {
        const bool opened = co_await open(page);
        if (self && !opened)
            self->status.set(u"サポートページを開けませんでした。ブラウザで "_qs + page.toString() + u" を開いてください。"_qs);
    });
}

void AppModel::showShellNotice(const QString& text)
{
    status.set(text);
}

bool AppModel::showShellNoticeOverReadyLine(const QString& text)
{
    if (status.get() != readyMessage())
        return false;
    status.set(text);
    return true;
}

} // namespace parlo
