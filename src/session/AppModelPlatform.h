#pragma once

#include "audio/MicrophoneDevice.h"
#include "core/Cancellation.h"
#include "core/Expected.h"
#include "integration/InsertionTarget.h"
#include "integration/MailReader.h"
#include "integration/ReplySource.h"
#include "integration/SelectedTextCapture.h"
#include "integration/WindowContextTarget.h"
#include "platform/desktop/Workspace.h"
#include "recognition/SpeechRecognitionModel.h"
#include "recognition/WhisperModelVariant.h"
#include "recognition/whisper/MachineProfile.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace parlo {

// Everything the model asks of the desktop, as replaceable closures. None has a default:
// the application's composition code fills every one over the real layers
// (desktopPlatform, plus the few that need the widget toolkit), tests start from a
// scripted desktop of their own, and the model refuses to be built while one is unset
// (`unset` names them), so a missed wiring fails at once instead of reading as "could
// not paste". Only `polishWarmSchedule` may stay empty, as its comment says.
//
// Contract: the model calls every closure on the main thread, and only while it exists.
struct AppModelPlatform {
    using SelectedMail = core::Expected<ReplySource, MailReader::Failure>;

    // The system's alert sound, for a refused press.
    std::function<void()> playAlertSound;

    // --- Other applications -------------------------------------------------------------
    // Whether this process may read other applications' elements (never prompts).
    std::function<bool()> isAccessibilityTrusted;
    // Whether this process may read other windows' pixels (never prompts).
    std::function<bool()> screenCaptureAllowed;
    // The focused editable field of the frontmost other application; the flag asks for
    // the text around the caret as well.
    std::function<std::optional<InsertionTarget>(bool readSurrounding)> captureInsertionTarget;
    // The selection of the frontmost application; an error says why it could not be read.
    std::function<SelectedTextCapture()> captureSelectedText;
    // The same, every error read as nothing.
    std::function<std::optional<SelectedTextSnapshot>()> readSelectedText;
    // Pastes into the target when it is still safe to (see carefulPaste); false when the
    // paste was not performed. Cancelling the token refuses a paste not yet posted.
    std::function<QCoro::Task<bool>(QString text, InsertionTarget target, core::CancelToken token)> pasteText;
    // The application that has the focus, and this process's id.
    std::function<std::optional<platform::RunningApplication>()> frontmostApplication;
    std::function<qint32()> ownProcessId;
    // The frontmost other application's window that may be read for context.
    std::function<std::optional<WindowContextTarget>()> frontmostWindowTarget;
    // Starts loading the text recognition of window reads off the main thread; returns
    // at once. Loading once is enough: later calls do nothing.
    std::function<void()> warmUpTextRecognition;

    // --- Clipboard ---------------------------------------------------------------------
    std::function<std::optional<QString>()> readClipboardText;
    // The clipboard's types, then every item's types, as raw type names.
    std::function<QStringList()> readClipboardTypes;
    // Starts reading the user's clipboard in the background for a paste that may follow
    // this recording; returns at once.
    std::function<void()> prefetchClipboard;
    // Whether the user's clipboard is still to be put back after a paste, and waiting for it.
    std::function<bool()> clipboardRestorePending;
    std::function<QCoro::Task<void>()> awaitClipboardRestore;
    // Puts a copied result on the clipboard (concealed from clipboard managers).
    std::function<void(const QString& text)> copyText;

    // --- Mail ----------------------------------------------------------------------------
    std::function<QCoro::Task<SelectedMail>(qint64 limit)> readSelectedMail;
    // Whether the application of that process is the desktop's default mail application.
    std::function<bool(qint32 pid)> isDefaultMailApp;
    std::function<QString()> defaultMailAppName;
    std::function<bool()> defaultMailAppIsAppleMail;
    // Opens a "mailto:" draft; resumes with false when it did not open.
    std::function<QCoro::Task<bool>(QString subject, QString body)> openMailtoDraft;
    // A new message in the scriptable mail application; nothing on success, else the reason.
    std::function<QCoro::Task<std::optional<QString>>(QString subject, QString content, QString sender)> composeMail;

    // --- Microphones -----------------------------------------------------------------------
    // The system default input, described with source systemDefault.
    std::function<MicrophoneDevice()> readDefaultMicrophone;
    // The inputs the user can pin, sorted by name.
    std::function<QList<MicrophoneDeviceOption>()> readInputDevices;
    // The pinned device when it is present now.
    std::function<std::optional<MicrophoneDevice>(const QString& uid)> resolvePreferredMicrophone;
    // Opens the desktop's sound input settings; false when there is none to open.
    std::function<bool()> openSoundInputSettings;

    // --- Recognisers ------------------------------------------------------------------------
    // The folder of a Whisper build's model files (any thread).
    std::function<QString(WhisperModelVariant)> whisperBuildDirectory;
    // When the language model is warmed for a take; empty: the rule of the machine profile.
    std::function<PolishWarmSchedule(SpeechRecognitionModel)> polishWarmSchedule;

    // --- Web pages ---------------------------------------------------------------------------
    // Opens a page in the user's browser; resumes with false when it did not open.
    std::function<QCoro::Task<bool>(QUrl url)> openUrl;

    // --- Parlo's own window ------------------------------------------------------------------
    // Whether an input method is composing in one of Parlo's own text fields.
    std::function<bool()> isComposingText;
    // Asks where to save an export (proposing the name); nothing when the user cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QString proposedName)> chooseExportLocation;

    // The names of the closures left unset (every one but polishWarmSchedule must be set).
    // A closure added above joins the list in AppModelPlatform.cpp: the build counts them.
    QStringList unset() const;
};

} // namespace parlo
