#pragma once

#include "core/OneShot.h"
#include "integration/IntegrationTexts.h"
#include "core/Sleep.h"
#include "platform/fakes/FakeLanguageModel.h"
#include "platform/fakes/FakeTranslationFramework.h"
#include "platform/settings/InMemorySettingsStore.h"
#include "polishing/LanguageModelRequests.h"
#include "polishing/TextPolisher.h"
#include "recognition/DictationEngine.h"
#include "session/AppModel.h"
#include "support/Async.h"
#include "support/FakeDictationBackend.h"
#include "translation/LocalTranslator.h"
#include "translation/TranslationFrameworkBackend.h"
#include "translation/TranslationHistoryStore.h"

#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace parlo::test {

inline constexpr quint64 GiB = 1ull << 30;

// An application model over fakes of every layer: recognisers, language model,
// translation engine, window reading, settings in memory, and desktop closures that
// answer from the fields below and record what the model asked. Time is virtual, so
// waits of seconds take none (a test driven by a real desktop resets it).
struct SessionFixture {
    std::optional<core::ScopedVirtualTime> virtualTime{std::in_place};
    platform::InMemorySettingsStore defaults;
    QTemporaryDir folder;
    TranslationHistoryStore history{folder.filePath(u"translation-history.json"_s)};

    std::shared_ptr<FakeDictationBackend> apple = std::make_shared<FakeDictationBackend>();
    std::shared_ptr<FakeDictationBackend> whisper = std::make_shared<FakeDictationBackend>();
    std::shared_ptr<DictationBackend> realWhisper; // when set, the accurate recogniser instead of `whisper`
    DictationEngine engine{SpeechRecognitionModel::apple,
                           [this](SpeechRecognitionModel model) -> std::shared_ptr<DictationBackend> {
                               if (model == SpeechRecognitionModel::apple)
                                   return apple;
                               return realWhisper ? realWhisper : whisper;
                           },
                           WhisperModelVariant::largeV3};
    std::shared_ptr<platform::FakeLanguageModel> languageModel = std::make_shared<platform::FakeLanguageModel>();
    TextPolisher polisher{std::make_shared<LanguageModelRequests>(languageModel)};
    std::shared_ptr<platform::FakeTranslationFramework> translation = std::make_shared<platform::FakeTranslationFramework>();
    LocalTranslator translator{std::make_shared<TranslationFrameworkBackend>(translation)};

    // The frontmost window's text and how long reading it takes.
    QString windowText = u"画面の文字"_s;
    core::Duration windowDelay{};
    WindowContextReader windowReader{
        [] { return true; }, [](const WindowContextTarget&) { return true; },
        [this](WindowContextTarget, core::CancelToken token) -> QCoro::Task<core::Expected<QImage>> {
            const core::Duration delay = windowDelay;
            co_await core::sleepFor(delay, token);
            co_return QImage(40, 40, QImage::Format_RGB32);
        },
        [this](QImage, core::CancelToken) -> QCoro::Task<core::Expected<QString>> {
            const QString text = windowText;
            co_return text;
        }};

    MachineProfile machine{16 * GiB, 100 * GiB};
    std::function<std::optional<quint64>()> measureFreeDisk;
    std::function<std::optional<QString>()> whisperGPUUnavailable; // empty: Whisper has a GPU
    MicrophonePermission::Status microphoneAccess = MicrophonePermission::Status::authorized;
    bool grantsMicrophone = true;
    int microphoneRequests = 0;

    // The desktop as the closures report it.
    bool trusted = true;
    bool screenAllowed = true;
    std::optional<InsertionTarget> focusedField;
    SelectedTextCapture selection = std::nullopt;
    std::optional<WindowContextTarget> frontWindow;
    MicrophoneDevice systemMicrophone{.id = 7, .name = u"内蔵マイク"_s, .isConnected = true,
                                      .source = MicrophoneDevice::Source::systemDefault};
    QList<MicrophoneDeviceOption> microphones;
    QHash<QString, MicrophoneDevice> presentMicrophones; // by unique id
    bool pasteSucceeds = true;
    // While set, a paste waits until releasePaste().
    bool holdsPaste = false;
    core::OneShot<> pasteGate;
    double correctionSettleDelay = 1.0; // seconds, as the model is built

    // What the model asked of it.
    int beeps = 0;
    QStringList pastedTexts;
    QList<bool> capturedWithSurrounding;
    QStringList exportChoices; // proposed names
    std::optional<QString> exportPath;

    AppModelPlatform desktop = makeDesktop();
    std::unique_ptr<AppModel> model;

    // Builds the model (passive unless `monitoring`).
    AppModel& build(bool monitoring = false)
    {
        model.reset();
        model = std::make_unique<AppModel>(
            AppModel::Dependencies{
                .defaults = defaults,
                .historyStore = history,
                .engine = engine,
                .polisher = polisher,
                .translator = translator,
                .windowReader = windowReader,
                .microphonePermission = {[this] { return microphoneAccess; },
                                         [this]() -> QCoro::Task<bool> {
                                             ++microphoneRequests;
                                             // Unanswered, access stays to be asked for.
                                             if (grantsMicrophone)
                                                 microphoneAccess = MicrophonePermission::Status::authorized;
                                             co_return grantsMicrophone;
                                         }},
                .machine = machine,
                .measureFreeDisk = measureFreeDisk,
                .whisperGPUUnavailable = whisperGPUUnavailable,
                .startsMonitoring = monitoring,
                .correctionSettleDelay = correctionSettleDelay,
            },
            desktop);
        return *model;
    }

    // Lets `duration` of virtual time pass, running everything due meanwhile.
    void after(core::Duration duration) { run(core::sleepFor(duration)); }
    // Runs every piece of work that is due now.
    void settle() { after(core::Duration{1}); }
    bool reaches(VoicePhase phase)
    {
        return runUntil([this, phase] { return model->phase.get() == phase; });
    }

    // Brings the model into `phase` through its own actions, as a user gets it there,
    // and leaves it waiting there: a take being started (preparing: the recogniser's
    // start is held), recorded, or recognised (finishing: its result is held); the text
    // box polished by the language model, or a pasted English text translated (both
    // until the event loop next waits for time), or pasted into the focused field
    // (inserting: the paste is held until releasePaste). `idle`
    // cancels what runs and lets the cancel unwind. False when the phase was not reached.
    bool enter(VoicePhase phase)
    {
        AppModel& model = *this->model;
        FakeDictationBackend& recogniser = engine.recordingModel() == SpeechRecognitionModel::apple ? *apple : *whisper;
        if (phase != VoicePhase::idle && recogniser.holding)
            recogniser.release(); // what an earlier call held goes on
        switch (phase) {
        case VoicePhase::idle:
            if (model.phase.get() != VoicePhase::idle)
                model.cancelOperation();
            return reaches(VoicePhase::idle);
        case VoicePhase::preparing:
            recogniser.holding = true;
            model.toggleRecording(false);
            return model.phase.get() == VoicePhase::preparing;
        case VoicePhase::recording:
            model.toggleRecording(false);
            return reaches(VoicePhase::recording);
        case VoicePhase::finishing:
            if (!enter(VoicePhase::recording))
                return false;
            recogniser.holding = true;
            model.toggleRecording(false);
            return model.phase.get() == VoicePhase::finishing;
        case VoicePhase::translating:
            translation->setTranslationDelay(core::seconds(60));
            model.pastedEnglish.set(u"Hello."_s);
            model.translatePastedText();
            return model.phase.get() == VoicePhase::translating;
        case VoicePhase::polishing:
            if (model.transcript.get().trimmed().isEmpty())
                model.transcript.set(u"整える文"_s);
            model.cleanStyleUsesAI.set(true);
            languageModel->queue(platform::FakeLanguageModel::Response::answer(u"整えた文。"_s, core::seconds(60)));
            model.polishTypedText();
            return model.phase.get() == VoicePhase::polishing;
        case VoicePhase::inserting:
            if (!focusedField)
                focusedField = field();
            holdsPaste = true;
            pasteGate = core::OneShot<>(); // a gate released earlier would not hold
            model.toggleRecording(true);
            if (!reaches(VoicePhase::recording))
                return false;
            model.toggleRecording(false);
            return reaches(VoicePhase::inserting);
        }
        return false;
    }

    // Lets a paste held by `holdsPaste` go on.
    void releasePaste()
    {
        holdsPaste = false;
        pasteGate.resume();
    }

    static InsertionTarget field(const QString& application = u"テキストエディタ"_s, qint32 pid = 4242)
    {
        InsertionTarget target;
        target.pid = pid;
        target.name = application;
        target.surroundingText = u"前の文"_s;
        return target;
    }

private:
    // A desktop where nothing is there: no target, no selection, an empty clipboard, a
    // refused paste, no microphones, no permission, no mail application, no browser.
    static AppModelPlatform quietDesktop()
    {
        AppModelPlatform closures;
        closures.playAlertSound = [] {};
        closures.isAccessibilityTrusted = [] { return false; };
        closures.screenCaptureAllowed = [] { return false; };
        closures.captureInsertionTarget = [](bool) { return std::optional<InsertionTarget>(); };
        closures.captureSelectedText = [] { return SelectedTextCapture(std::nullopt); };
        closures.readSelectedText = [] { return std::optional<SelectedTextSnapshot>(); };
        closures.pasteText = [](QString, InsertionTarget, core::CancelToken) -> QCoro::Task<bool> { co_return false; };
        closures.frontmostApplication = [] { return std::optional<platform::RunningApplication>(); };
        closures.ownProcessId = [] { return qint32(0); };
        closures.frontmostWindowTarget = [] { return std::optional<WindowContextTarget>(); };
        closures.warmUpTextRecognition = [] {};
        closures.readClipboardText = [] { return std::optional<QString>(); };
        closures.readClipboardTypes = [] { return QStringList(); };
        closures.prefetchClipboard = [] {};
        closures.clipboardRestorePending = [] { return false; };
        closures.awaitClipboardRestore = []() -> QCoro::Task<void> { co_return; };
        closures.copyText = [](const QString&) {};
        closures.readSelectedMail = [](qint64) -> QCoro::Task<AppModelPlatform::SelectedMail> {
            co_return core::unexpected(MailReader::Failure{MailReader::Failure::Kind::notRunning, {}});
        };
        closures.isDefaultMailApp = [](qint32) { return false; };
        closures.defaultMailAppName = [] { return u"メールソフト"_s; };
        closures.defaultMailAppIsAppleMail = [] { return false; };
        closures.openMailtoDraft = [](QString, QString) -> QCoro::Task<bool> { co_return false; };
        closures.composeMail = [](QString, QString, QString) -> QCoro::Task<std::optional<QString>> {
            co_return IntegrationTexts::mailScriptNotMade();
        };
        closures.readDefaultMicrophone = [] { return MicrophoneDevice{.source = MicrophoneDevice::Source::systemDefault}; };
        closures.readInputDevices = [] { return QList<MicrophoneDeviceOption>(); };
        closures.resolvePreferredMicrophone = [](const QString&) { return std::optional<MicrophoneDevice>(); };
        closures.openSoundInputSettings = [] { return false; };
        closures.whisperBuildDirectory = [](WhisperModelVariant) { return QString(); };
        closures.openUrl = [](QUrl) -> QCoro::Task<bool> { co_return false; };
        closures.isComposingText = [] { return false; };
        closures.chooseExportLocation = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        return closures;
    }

    AppModelPlatform makeDesktop()
    {
        AppModelPlatform closures = quietDesktop();
        closures.playAlertSound = [this] { ++beeps; };
        closures.isAccessibilityTrusted = [this] { return trusted; };
        closures.screenCaptureAllowed = [this] { return screenAllowed; };
        closures.captureInsertionTarget = [this](bool surrounding) {
            capturedWithSurrounding.append(surrounding);
            return focusedField;
        };
        closures.captureSelectedText = [this] { return selection; };
        closures.frontmostWindowTarget = [this] { return frontWindow; };
        closures.pasteText = [this](QString text, InsertionTarget, core::CancelToken) -> QCoro::Task<bool> {
            pastedTexts.append(text);
            if (holdsPaste)
                co_await pasteGate;
            co_return pasteSucceeds;
        };
        closures.readDefaultMicrophone = [this] { return systemMicrophone; };
        closures.readInputDevices = [this] { return microphones; };
        closures.resolvePreferredMicrophone = [this](const QString& uid) -> std::optional<MicrophoneDevice> {
            if (!presentMicrophones.contains(uid))
                return std::nullopt;
            return presentMicrophones.value(uid);
        };
        closures.whisperBuildDirectory = [this](WhisperModelVariant build) {
            return folder.filePath(rawValue(build));
        };
        closures.chooseExportLocation = [this](QString proposed) -> QCoro::Task<std::optional<QString>> {
            exportChoices.append(proposed);
            const std::optional<QString> path = exportPath;
            co_return path;
        };
        return closures;
    }
};

} // namespace parlo::test
