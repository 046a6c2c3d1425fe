/*
 * Builds the application's services in member order: the settings, the desktop layers, the
 * microphone and speech layers, the machine profile, the dictation engine with its recogniser
 * factory, the polisher and the window reader. The AppModel comes last and receives references to
 * all of these plus a set of platform closures. A test's RecognitionSources can replace the
 * physical memory reading and the Whisper model sources. Without them, the machine's own memory
 * and the standard sources are used.
 */
#include "app/Services.h"

#include "app/RecogniserFactory.h"
#include "core/OneShot.h"
#include "integration/WindowTextReading.h"
#include "platform/audio/MicrophoneFactory.h"
#include "platform/languagemodel/LanguageModelFactory.h"
#include "platform/settings/SettingsStoreFactory.h"
#include "platform/speech/SpeechFrameworkFactory.h"
#include "platform/whisper/WhisperInferenceFactory.h"
#include "recognition/whisper/WhisperSpeechEngine.h"
#include "session/DesktopPlatform.h"
#include "session/OnboardingStep.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace parlo::app {

namespace {

// Whether an input method is composing (preedit shown, not committed) in the text
// field of Parlo's own window that has the focus.
bool isComposingInFocusedField()
{
    // Only Qt's two text edit classes are checked; any other focused widget, or no focus at all,
    // counts as not composing.
    const QWidget* focused = QApplication::focusWidget();
    QTextCursor cursor;
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focused))
        cursor = plain->textCursor();
    else if (const auto* rich = qobject_cast<const QTextEdit*>(focused))
        cursor = rich->textCursor();
    else
        return false;
    const QTextLayout* layout = cursor.block().layout();
    // Preedit text is held in the layout of the cursor's block, so a non-empty preedit area means
    // text that is not yet committed.
    return layout && !layout->preeditAreaText().isEmpty();
}

DictationEngine::Factory recogniserFactory(std::shared_ptr<platform::SpeechFramework> speech,
                                           std::shared_ptr<platform::WhisperInference> inference,
                                           const MicrophoneServices& microphones, const RecognitionSources& sources)
{
    // The system recogniser gets the speech framework and the microphone services; the third
    // member is left at its default.
    SpeechEngine::Dependencies apple{std::move(speech), microphones, {}};
    // The model sources are resolved once, when the lambda is made. Each Whisper recogniser gets a
    // new inference backend for its build, but all of them share the one inference object.
    auto whisper = [microphones, inference,
                    models = sources.whisperModels.value_or(WhisperInferenceBackend::Sources::standard())](
                       WhisperModelVariant build) -> std::shared_ptr<DictationBackend> {
        WhisperSpeechEngine::Options options;
        options.backend = std::make_shared<WhisperInferenceBackend>(build, inference, models);
        return std::make_shared<WhisperSpeechEngine>(microphones, build, std::move(options));
    };
    // Left empty, the default factory reads this machine's memory; a test's fixed value is
    // captured instead, so every call returns the same byte count.
    std::function<quint64()> memory;
    if (sources.physicalMemory)
        memory = [bytes = *sources.physicalMemory] { return bytes; };
    return defaultRecogniserFactory(std::move(apple), std::move(whisper), std::move(memory));
}

MachineProfile thisMachine(const platform::SpeechFramework& speech, std::optional<quint64> physicalMemory)
{
    // Only the memory size is overridden; the rest of the profile stays as read from this machine.
    MachineProfile machine = MachineProfile::current(speech.hasSpeechRecognizer());
    if (physicalMemory)
        machine.physicalMemoryBytes = *physicalMemory;
    return machine;
}

} // namespace

Services::Services(const platform::AppPaths& paths)
    : Services(paths, platform::makeLanguageModel())
{
}

// Members are initialised in declaration order, so recognition_ is set before machine_ and engine_
// read it, and speech_ and whisper_ exist before the recogniser factory captures them.
Services::Services(const platform::AppPaths& paths, std::shared_ptr<platform::LanguageModel> languageModel,
                   RecognitionSources recognition)
    : settings_(platform::makeSettingsStore(paths))
    , hadPriorSettings_(hasPriorSettings(*settings_) || settings_->recovery())
    , historyStore_(TranslationHistoryStore::urlIn(paths))
    , desktop_(platform::makeDesktopServices())
    , paste_(*desktop_.clipboard, *desktop_.keyboard, *desktop_.workspace)
    , mailComposer_(desktop_.mailScripts)
    , mailReader_(mailComposer_)
    , microphoneReader_(platform::makeMicrophoneDeviceReader())
    , speech_(platform::makeSpeechFramework())
    , whisper_(platform::makeWhisperInference())
    , recognition_(std::move(recognition))
    , machine_(thisMachine(*speech_, recognition_.physicalMemory))
    , engine_(SpeechRecognitionModel::apple,
              recogniserFactory(speech_, whisper_,
                                {platform::makeMicrophoneCapture(), microphoneReader_,
                                 MicrophonePermission::systemDefault(), settings_},
                                recognition_),
              machine_.defaultWhisperBuild())
    , modelRequests_(std::make_shared<LanguageModelRequests>(std::move(languageModel)))
    , polisher_(modelRequests_)
    , windowReader_(makeWindowContextReader(*desktop_.workspace, *desktop_.accessibility, *desktop_.windowCapture,
                                            desktop_.textRecognizer))
{
    AppModelPlatform closures =
        desktopPlatform({desktop_, paste_, mailComposer_, mailReader_, microphoneReader_});
    closures.playAlertSound = [] { QApplication::beep(); };
    closures.isComposingText = &isComposingInFocusedField;
    // The build directory is set only when a test serves its own models; otherwise the closures
    // keep their default.
    if (recognition_.whisperModels)
        closures.whisperBuildDirectory = recognition_.whisperModels->folder;
    // Turns the dialog's callback into an awaited result: the coroutine waits on the one-shot
    // until the callback resumes it with the path. The closure captures this, so fileDialogs_ must
    // still exist whenever it is called.
    closures.chooseExportLocation = [this](QString proposedName) -> QCoro::Task<std::optional<QString>> {
        core::OneShot<std::optional<QString>> chosen;
        fileDialogs_.beginSave({u"翻訳を書き出す"_s, u"テキスト"_s, {u"text/plain"_s}, proposedName},
                               [chosen](std::optional<QString> path) { chosen.resume(std::move(path)); });
        co_return co_await chosen;
    };

    // The model is made in the body, after every member it references has been constructed.
    model_ = std::make_unique<AppModel>(
        AppModel::Dependencies{
            .defaults = *settings_,
            .historyStore = historyStore_,
            .engine = engine_,
            .polisher = polisher_,
            .translator = translator_,
            .windowReader = *windowReader_,
            .microphonePermission = MicrophonePermission::systemDefault(),
            .machine = machine_,
            .measureFreeDisk = [] { return MachineProfile::freeBytesOnVolume(QDir::homePath()); },
            .whisperGPUUnavailable = [inference = whisper_] { return inference->gpuUnavailableReason(); },
            .startsMonitoring = true,
        },
        std::move(closures));
}

Services::~Services() = default;

} // namespace parlo::app
