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

#include <QPointer>

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

bool meters(VoicePhase phase)
{
    return phase == VoicePhase::preparing || phase == VoicePhase::recording || phase == VoicePhase::finishing;
}

} // namespace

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
    if (const QStringList missing = desktop.unset(); !missing.isEmpty())
        qFatal("the model's desktop leaves closures unset: %s", qPrintable(missing.join(u", "_s)));
    screenPermission.setSilently(desktop.screenCaptureAllowed());
    aiAvailable.setSilently(polisher_.available());
    aiAvailability.setSilently(polisher_.availabilityStatus());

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
    run_.end();
    gpuCheck_.cancel();
    session_->cancelTasks();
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
            self->session_->showRecognisedText(text);
    });
    // A report belongs to the run that set the recogniser going, not to whichever runs now.
    engine_.setOnStatus([self](const QString& text) {
        if (self)
            self->run_.recogniserOwner().setStatus(text);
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

void AppModel::askWhisperGPU(std::function<std::optional<QString>()> ask)
{
    whisperGPUUnavailable.setSilently(SessionTexts::checkingGPU());
    const QPointer<AppModel> self(this);
    // Cancelled with the model, the check stops waiting for the engine's answer.
    gpuCheck_ = core::spawn([self, ask = std::move(ask)](core::CancelToken token) -> QCoro::Task<void> {
        const auto reason = co_await core::onDedicatedThread(ask, token);
        if (self && reason)
            self->whisperGPUUnavailable.set(*reason);
    });
}

void AppModel::startMonitoring()
{
    microphones_->startPolling();
    refreshCapabilities();
    // Known from the start, so no screen offers a translation this computer cannot make.
    refreshTranslationModelStatus();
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
    if (status.get() != readyMessage())
        return false;
    run_.current().setStatus(text);
    return true;
}

} // namespace parlo
