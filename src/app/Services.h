#pragma once

#include "app/RecognitionSources.h"
#include "integration/ClipboardPaste.h"
#include "integration/MailComposer.h"
#include "integration/MailReader.h"
#include "integration/WindowContextReader.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/languagemodel/LanguageModel.h"
#include "platform/settings/SettingsStore.h"
#include "platform/speech/SpeechFramework.h"
#include "platform/system/AppPaths.h"
#include "platform/whisper/WhisperInference.h"
#include "polishing/LanguageModelRequests.h"
#include "polishing/TextPolisher.h"
#include "recognition/DictationEngine.h"
#include "session/AppModel.h"
#include "translation/LocalTranslator.h"
#include "translation/TranslationHistoryStore.h"
#include "ui/shared/QtFileDialogs.h"

#include <memory>

namespace parlo::app {

// The application's object graph, built once at start-up over the system's platform
// layers and owned for the life of the process: the settings and history files, the
// desktop layers, the recognition engine, the polisher, the translator, the window
// reader and, last, the application model over all of them. Nothing here is reachable
// from elsewhere except through this object. Main thread only; needs the application
// object.
class Services {
public:
    // Over the system's layers, with settings and history in `paths`.
    explicit Services(const platform::AppPaths& paths = platform::AppPaths::standard());
    // Over the given language model (a fake in tests) and, where given, the recognisers'
    // sources of a test.
    Services(const platform::AppPaths& paths, std::shared_ptr<platform::LanguageModel> languageModel,
             RecognitionSources recognition = {});
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    AppModel& model() { return *model_; }
    TextPolisher& polisher() { return polisher_; }
    LocalTranslator& translator() { return translator_; }
    platform::SettingsStore& settings() { return *settings_; }
    // Whether settings of earlier use existed, read before the model loaded (and
    // migrated) them; the first-run gate needs it. A file that could not be read counts:
    // its user is no newcomer, and the guide would hide what the model says about it.
    bool hadPriorSettings() const { return hadPriorSettings_; }

private:
    std::shared_ptr<platform::SettingsStore> settings_;
    bool hadPriorSettings_ = false;
    TranslationHistoryStore historyStore_;
    platform::DesktopServices desktop_;
    ClipboardPaste paste_;
    MailComposer mailComposer_;
    MailReader mailReader_;
    std::shared_ptr<platform::MicrophoneDeviceReading> microphoneReader_;
    std::shared_ptr<platform::SpeechFramework> speech_;
    std::shared_ptr<platform::WhisperInference> whisper_; // one engine for every Whisper recogniser
    RecognitionSources recognition_;
    MachineProfile machine_;
    DictationEngine engine_;
    std::shared_ptr<LanguageModelRequests> modelRequests_;
    TextPolisher polisher_;
    LocalTranslator translator_;
    std::unique_ptr<WindowContextReader> windowReader_;
    ui::QtFileDialogs fileDialogs_;
    std::unique_ptr<AppModel> model_; // declared last: it goes first
};

} // namespace parlo::app
