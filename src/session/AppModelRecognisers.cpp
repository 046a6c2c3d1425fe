#include "session/AppModel.h"

#include "recognition/DictationEngine.h"
#include "session/DictationSession.h"
#include "session/MicrophoneAccessTexts.h"
#include "session/MicrophoneController.h"
#include "session/PreparationChoice.h"
#include "session/SessionTexts.h"
#include "session/SettingsPersistence.h"


using namespace Qt::StringLiterals;

namespace parlo {

namespace {

const QString compactBuildAdvice = QStringLiteral("「Whisperの種類」で省メモリ版を選ぶと取得できます。");

} // namespace

std::optional<quint64> AppModel::freeDiskBytes() const
{
    return measureFreeDisk_ ? measureFreeDisk_() : machine_.freeDiskBytes;
}

MachineProfile AppModel::measuredMachine() const
{
    MachineProfile measured = machine_;
    measured.freeDiskBytes = freeDiskBytes();
    return measured;
}

bool AppModel::usesGPUForWhisper() const
{
    return whisperUsesGPU.get() && machine_.hasTwelveGigabytes() && !whisperGPUUnavailable.get();
}

// The advice to pick the memory-saving build, when the full build is chosen and the
// memory-saving one would pass the gate.
QString AppModel::compactBuildHint(SpeechRecognitionModel chosen) const
{
    if (chosen != SpeechRecognitionModel::whisper || whisperBuild.get() != WhisperModelVariant::largeV3)
        return {};
    const quint64 compactBytes = MachineProfile::pendingWhisperDownloadBytes(
        SpeechRecognitionModel::whisper, WhisperModelVariant::largeV3Compact947, desktop.whisperBuildDirectory);
    if (measuredMachine().whisperProblem(SpeechRecognitionModel::whisper, compactBytes))
        return {};
    return compactBuildAdvice;
}

void AppModel::selectRecognitionModel(SpeechRecognitionModel model)
{
    if (phase.get() != VoicePhase::idle || model == recognitionModel.get())
        return;
    const quint64 pending =
        MachineProfile::pendingWhisperDownloadBytes(model, whisperBuild.get(), desktop.whisperBuildDirectory);
    if (const auto problem = measuredMachine().whisperProblem(model, pending)) {
        run_.current().setStatus(*problem + compactBuildHint(model));
        return;
    }
    const SpeechRecognitionModel previous = recognitionModel.get();
    recognitionModel.set(model);
    engine_.comparisonEnabled = comparisonEnabled();
    const auto selected = engine_.select(model);
    if (!selected) {
        recognitionModel.set(previous);
        engine_.comparisonEnabled = comparisonEnabled();
        run_.current().setStatus(selected.error().message());
        return;
    }
    settings_->store(SettingsKeys::recognitionModel, rawValue(model));
    ready.set(false);
    prepareRecognizer();
}

void AppModel::selectWhisperBuild(WhisperModelVariant build)
{
    if (phase.get() != VoicePhase::idle || build == whisperBuild.get())
        return;
    if (const auto problem = machine_.buildMemoryProblem(build)) {
        run_.current().setStatus(*problem);
        return;
    }
    const bool inUse = recognitionModel.get() == SpeechRecognitionModel::whisper || comparisonMode.get();
    if (inUse) {
        const quint64 pending = MachineProfile::pendingWhisperDownloadBytes(SpeechRecognitionModel::whisper, build,
                                                                            desktop.whisperBuildDirectory);
        if (const auto problem = measuredMachine().diskSpaceProblem(build, pending)) {
            run_.current().setStatus(*problem);
            return;
        }
    }
    whisperBuild.set(build);
    settings_->store(SettingsKeys::whisperBuild, rawValue(build));
    if (inUse) {
        ready.set(false);
        prepareRecognizer();
        return;
    }
    // The cached recognisers learn it for later.
    engineSetting_ = core::spawn([lifetime = run_.lifetime(), engine = &engine_, build]() -> QCoro::Task<void> {
        if (lifetime.alive())
            co_await engine->setWhisperBuild(build);
    });
}

void AppModel::prepareRecognizer()
{
    // Nothing is loaded that this computer cannot run (too little memory for any); said
    // only where a preparation could begin.
    if (const auto problem = machine_.whisperProblem(recognitionModel.get(), 0)) {
        if (transition(phase.get(), PhaseEvent::preparationRequested)) {
            ready.set(false);
            run_.current().setStatus(*problem);
        }
        return;
    }
    if (!run_.current().advancePhase(PhaseEvent::preparationRequested, StateWriter::Refusal::expected))
        return; // a session or operation runs
    session_->stopAcceptingHotkeyCancel();
    // A new owner, but no session start: a press now is refused as preparing.
    const Run preparation = run_.begin();
    run_.lendRecogniser(preparation);
    preparation.setStatus(u"音声認識を準備しています…"_s);
    engine_.comparisonEnabled = comparisonEnabled();
    run_.hold(core::spawn(
        [preparation, model = this, build = whisperBuild.get()](core::CancelToken token) -> QCoro::Task<void> {
            if (preparation.isCurrent())
                co_await model->runPreparation(preparation, build, token);
        }));
}

// Every step after a suspension goes through the preparation's guard (current implies the
// model is alive); the engine learns the build and the GPU choice also for a preparation
// that is over, as the next one would tell it the same.
QCoro::Task<void> AppModel::runPreparation(Run preparation, WhisperModelVariant build, core::CancelToken token)
{
    const core::LifetimeWatch lifetime = run_.lifetime();
    // The GPU choice applies once the engine has said whether it has a GPU.
    if (gpuCheck_ && !gpuCheck_.isFinished()) {
        const core::TaskHandle<void> check = gpuCheck_;
        co_await check;
        if (!preparation.isCurrent(token))
            co_return;
    }
    co_await engine_.setWhisperBuild(build);
    bool usesGPU = false;
    if (!lifetime.apply([&] { usesGPU = usesGPUForWhisper(); }))
        co_return;
    co_await engine_.setUsesGPU(usesGPU);
    if (!preparation.isCurrent(token))
        co_return;
    const OperationResult<void> prepared = co_await engine_.prepare(token);
    if (!prepared) {
        preparation.apply([&] { endPreparation(preparation, prepared.error()); });
        co_return;
    }
    if (!preparation.isCurrent(token))
        co_return;

    QString prefix;
    bool microphoneStep = true;
    if (comparisonEnabled() && !co_await prepareSecondRecognisers(preparation, prefix, microphoneStep, token))
        co_return;
    if (microphoneStep && !co_await settleMicrophoneAccess(preparation, prefix, token))
        co_return;
    endPreparation(preparation, std::nullopt);
}

// The preparation's last step, through its guard: the settings note, the phase, and
// what the shell shows. With a failure its status says why first.
void AppModel::endPreparation(const Run& preparation, const std::optional<OperationFailure>& failure)
{
    if (failure)
        preparation.setStatus(failure->isCancellation() ? SessionTexts::preparationStopped() : failure->message());
    showPendingSettingsNote();
    if (!preparation.advancePhase(PhaseEvent::ended))
        return;
    refreshCapabilities();
    preparation.notifyVisualChange();
}

// The recognisers used beside the pasting one, prepared too. A problem with them goes
// into the status (and `prefix`); without the pasting recogniser itself there is no
// microphone step. False when the preparation ended meanwhile.
QCoro::Task<bool> AppModel::prepareSecondRecognisers(Run preparation, QString& prefix, bool& microphoneStep,
                                                     core::CancelToken token)
{
    const std::vector<SpeechRecognitionModel> second = secondRecognisers(comparisonMode.get(), recognitionModel.get());
    std::optional<QString> problem = MachineProfile::downloadProblemSummary(second, measuredMachine(), whisperBuild.get(),
                                                                            desktop.whisperBuildDirectory);
    if (!problem) {
        QStringList labels;
        for (const SpeechRecognitionModel model : second)
            labels.append(shortLabel(model));
        preparation.setStatus((comparisonMode.get() ? u"比較用のモデル（"_s : u"貼り付け用のモデル（"_s)
                              + labels.join(u"・"_s) + u"）を準備しています…"_s);
        const OperationResult<void> extra = co_await engine_.prepareComparisonModels(second, token);
        if (!preparation.isCurrent(token))
            co_return false;
        if (!extra)
            problem = extra.error().isCancellation() ? SessionTexts::preparationStopped() : extra.error().message();
    }
    if (!problem)
        co_return true;
    if (comparisonMode.get())
        turnOffComparisonMode(*problem);
    else
        preparation.setStatus(*problem);
    prefix = status.get() + u" "_s;
    if (problemLeavesPastingUnprepared(recognitionModel.get())) {
        // The pasting recogniser itself cannot be had: not ready, status as it is.
        ready.set(false);
        microphoneStep = false;
    }
    co_return true;
}

// Ready, and the microphone asked for unless the guide asks later; the status says
// what is left to do. False when the preparation ended meanwhile.
QCoro::Task<bool> AppModel::settleMicrophoneAccess(Run preparation, QString prefix, core::CancelToken token)
{
    const core::LifetimeWatch lifetime = run_.lifetime();
    ready.set(true);
    using Status = MicrophonePermission::Status;
    const Status access = microphonePermission_.status();
    bool granted = access == Status::authorized;
    if (!microphoneRequestDeferred() && access == Status::notDetermined) {
        const auto request = microphonePermission_.request;
        granted = co_await request();
    }
    // Through the model's lifetime, not the run's: the user's answer is a fact about this
    // computer, not a result of the preparation, and stays true after a cancel.
    if (!lifetime.apply([&] { microphone.set(granted); }))
        co_return false;
    co_return preparation.apply(token, [&] {
        switch (preparedAccess(granted, microphoneRequestDeferred(), access)) {
        case PreparedAccess::ready:
            preparation.setStatus(prefix + readyMessage());
            break;
        case PreparedAccess::leftToGuide:
            preparation.setStatus(prefix + MicrophoneAccessTexts::leftToGuide);
            break;
        case PreparedAccess::leftToPreparation:
            preparation.setStatus(prefix + MicrophoneAccessTexts::leftToPreparation);
            break;
        }
    });
}

QString AppModel::readyMessage() const
{
    if (desktop.isAccessibilityTrusted())
        return u"準備できました。入力欄で "_s + shortcutLabel() + u" を使えます。"_s;
    return u"音声入力の準備ができました。他のアプリへ入力するには「文字入力を許可」が必要です。"_s;
}

void AppModel::endMicrophoneRequestDeferral()
{
    microphones_->endRequestDeferral();
    const QString& text = status.get();
    if (text.endsWith(MicrophoneAccessTexts::leftToGuide))
        run_.current().setStatus(text.chopped(MicrophoneAccessTexts::leftToGuide.size()) + MicrophoneAccessTexts::leftToPreparation);
}

} // namespace parlo
