/*
 * Builds the application model from injected services and closures. It then creates controllers
 * that share run_ and settings_, and finally creates the dictation session that receives them all.
 * Engine and polisher callbacks, and the background tasks (GPU check, first preparation, support
 * page), capture a lifetime watch or run owner from run_, so their reports are applied through
 * that guard. The destructor ends run_ before it cancels the remaining tasks.
 */
#include "session/AppModel.h"

#include "core/Background.h"
#include "core/Sleep.h"
#include "core/Task.h"
#include "platform/settings/SettingsStore.h"
#include "polishing/TextPolisher.h"
#include "recognition/DictationEngine.h"
#include "session/ComparisonController.h"
#include "session/DictationSession.h"
#include "session/MailController.h"
#include "session/MicrophoneController.h"
#include "session/OnboardingStep.h"
#include "session/SessionTexts.h"
#include "session/SettingsPersistence.h"
#include "session/TranslationController.h"
#include "session/VocabularyController.h"
#include "translation/LocalTranslator.h"


using namespace Qt::StringLiterals;

namespace parlo {

namespace {

// Microphone readings are taken only in these three phases; in any other phase they are ignored.
bool meters(VoicePhase phase)
{
    return phase == VoicePhase::preparing || phase == VoicePhase::recording || phase == VoicePhase::finishing;
}

} // namespace

// Each controller gets references to settings_ or to controllers built before it, and session_,
// built last, receives all of them.
AppModel::AppModel(Dependencies dependencies, AppModelPlatform desktopClosures, QObject* parent)
    : core::ObservableModel(parent)
    , desktop(std::move(desktopClosures))
    , defaults_(dependencies.defaults)
    , engine_(dependencies.engine)
    , polisher_(dependencies.polisher)
    , translator_(dependencies.translator)
    , windowReader_(dependencies.windowReader)
    , microphonePermission_(std::move(dependencies.microphonePermission))
    , machine_(dependencies.machine)
    , measureFreeDisk_(std::move(dependencies.measureFreeDisk))
    , settings_(std::make_unique<SettingsPersistence>(*this, run_, dependencies.defaults, engine_))
    , vocabulary_(
          std::make_unique<VocabularyController>(*this, run_, *settings_, dependencies.correctionSettleDelay))
    , microphones_(std::make_unique<MicrophoneController>(*this, run_, *settings_))
    , comparison_(std::make_unique<ComparisonController>(*this, run_, *settings_, engine_, polisher_))
    , translation_(
          std::make_unique<TranslationController>(*this, run_, dependencies.translator, dependencies.historyStore))
    , mail_(std::make_unique<MailController>(*this, run_, *vocabulary_, dependencies.polisher))
    , session_(std::make_unique<DictationSession>(
          *this, DictationSession::Services{engine_, polisher_, translator_, windowReader_},
          DictationSession::Controllers{run_, *settings_, *comparison_, *microphones_, *vocabulary_, *translation_,
                                        *mail_}))
{
    // Any unset desktop closure stops the program at construction and names the missing ones.
    if (const QStringList missing = desktop.unset(); !missing.isEmpty())
        qFatal("the model's desktop leaves closures unset: %s", qPrintable(missing.join(u", "_s)));
    screenPermission.setSilently(desktop.screenCaptureAllowed());
    aiAvailable.setSilently(polisher_.available());
    aiAvailability.setSilently(polisher_.availabilityStatus());

    // Settings start before keepsTranslationHistory is read below.
    settings_->start();
    if (dependencies.whisperGPUUnavailable)
        askWhisperGPU(std::move(dependencies.whisperGPUUnavailable));
    installCallbacks();
    translationStatus.setSilently(translationHint());
    if (keepsTranslationHistory.get())
        loadTranslationHistory();
    // While the first-run guide is pending it asks for the microphone itself.
    if (isGuidePending(defaults_))
        microphones_->deferRequest();

    if (dependencies.startsMonitoring)
        startMonitoring();
}

AppModel::~AppModel()
{
    // Ends the run first and only then cancels the GPU check and the session's tasks.
    run_.end();
    gpuCheck_.cancel();
    session_->cancelTasks();
    defaults_.observeSaves({});
    // The callbacks left in the engine and the polisher hold the model weakly.
}

void AppModel::installCallbacks()
{
    // The engine and the polisher may report after the model is gone: each report goes
    // through the model's lifetime guard.
    const core::LifetimeWatch lifetime = run_.lifetime();
    // The model pointer is raw; it is used only inside lifetime.apply.
    polisher_.onPartialText = [lifetime, model = this](const QString& text) {
        lifetime.apply([&] { model->polishPreview.set(text); });
    };
    engine_.setOnPartial([lifetime, model = this](const QString& text) {
        lifetime.apply([&] {
            // Partial recognition text updates the preview only while finishing; at any other time
            // it is discarded.
            if (model->phase.get() == VoicePhase::finishing)
                model->recognitionPreview.set(text);
        });
    });
    // Live text reaches the screen here whatever livePreview says; that setting only
    // configures the engine.
    engine_.setOnUpdate([lifetime, model = this](const QString& text) {
        lifetime.apply([&] { model->session_->showRecognisedText(text); });
    });
    // A report belongs to the run that set the recogniser going, not to whichever runs now.
    engine_.setOnStatus([lifetime, model = this](const QString& text) {
        lifetime.apply([&] { model->run_.recogniserOwner().setStatus(text); });
    });
    engine_.setOnMicrophone([lifetime, model = this](const MicrophoneReading& reading) {
        lifetime.apply([&] { model->noteMicrophoneReading(reading); });
    });
    engine_.setOnFailure([lifetime, model = this](const QString& message) {
        lifetime.apply([&] { model->handleEngineFailure(message); });
    });
}

void AppModel::noteMicrophoneReading(const MicrophoneReading& reading)
{
    if (!meters(phase.get()))
        return;
    microphoneReading.set(reading);
    // microphoneGap keeps the longest gap seen. For example, interrupted readings of 0.4 s and
    // then 0.7 s leave 0.7, and a later 0.5 s leaves it at 0.7.
    if (reading.state == MicrophoneReading::State::interrupted && reading.lastBufferAge
        && *reading.lastBufferAge > microphoneGap.get())
        microphoneGap.set(*reading.lastBufferAge);
}

void AppModel::askWhisperGPU(std::function<std::optional<QString>()> ask)
{
    // This text is shown while ask runs on a dedicated thread.
    whisperGPUUnavailable.setSilently(SessionTexts::checkingGPU());
    // Cancelled with the model, the check stops waiting for the engine's answer.
    gpuCheck_ = core::spawn([lifetime = run_.lifetime(), model = this,
                             ask = std::move(ask)](core::CancelToken token) -> QCoro::Task<void> {
        const auto reason = co_await core::onDedicatedThread(ask, token);
        lifetime.apply(token, [&] {
            // Only a returned reason replaces the checking text.
            if (reason)
                model->whisperGPUUnavailable.set(*reason);
        });
    });
}

void AppModel::startMonitoring()
{
    microphones_->startPolling();
    refreshCapabilities();
    // Known from the start, so no screen offers a translation this computer cannot make.
    refreshTranslationModelStatus();
    // The first preparation runs as a spawned task under the run's lifetime guard.
    firstPreparation_ = core::spawn([lifetime = run_.lifetime(), model = this]() -> QCoro::Task<void> {
        lifetime.apply([&] { model->prepareRecognizer(); });
        co_return;
    });
}

void AppModel::handleEngineFailure(const QString& message)
{
    session_->handleEngineFailure(message);
}

void AppModel::notifyHotkeyChange()
{
    emit hotkeyChanged();
}

void AppModel::openSupportPage(const QUrl& page)
{
    // The closure is copied so the spawned task needs no pointer to the model.
    const auto open = desktop.openUrl;
    // No run holds the opening: its answer yields to any run begun meanwhile (and is
    // dropped once the model is gone).
    supportPage_ = core::spawn([owner = run_.current(), open, page]() -> QCoro::Task<void> {
        const bool opened = co_await open(page);
        if (!opened)
            owner.setStatus(u"サポートページを開けませんでした。ブラウザで "_s + page.toString() + u" を開いてください。"_s);
    });
}

void AppModel::showShellNotice(const QString& text)
{
    run_.current().setStatus(text);
}

std::function<void(const QString&)> AppModel::shellNoticeForCurrentRun() const
{
    return [owner = run_.current()](const QString& text) { owner.setStatus(text); };
}

bool AppModel::showShellNoticeOverReadyLine(const QString& text)
{
    // The notice replaces only the ready line; on any other status the caller gets false and
    // nothing is shown.
    if (status.get() != readyMessage())
        return false;
    run_.current().setStatus(text);
    return true;
}

} // namespace parlo
