/*
 * Fills the model's platform closures from the desktop layers. Each closure captures a service,
 * the paste layer, or the mail composer or reader by reference and forwards its call to it. The
 * microphone closures instead hold a copy of the shared microphone reading. Because most captures
 * are references, the layers must outlive every closure returned here. Closures not assigned here
 * keep their defaults.
 */
#include "session/DesktopPlatform.h"

#include "integration/ClipboardPaste.h"
#include "integration/EmailFormat.h"
#include "integration/MailComposer.h"
#include "platform/audio/SoundSettings.h"
#include "platform/desktop/DesktopServices.h"
#include "recognition/whisper/WhisperBuilds.h"
#include "session/CarefulPaste.h"
#include "session/MicrophoneDevices.h"

#include <thread>
#include <utility>

namespace parlo {

AppModelPlatform desktopPlatform(const DesktopLayers& layers)
{
    // These dereference the service pointers once, so each of them must be non-null when this is
    // called.
    platform::Accessibility& ax = *layers.services.accessibility;
    platform::Workspace& ws = *layers.services.workspace;
    platform::Clipboard& clipboard = *layers.services.clipboard;
    ClipboardPaste& paste = layers.paste;
    MailComposer& composer = layers.mailComposer;
    MailReader& mailReader = layers.mailReader;
    // A copy of the shared pointer, so the microphone closures share ownership of the reading
    // instead of referring to the layers struct.
    const auto microphones = layers.microphones;

    AppModelPlatform closures;
    closures.isAccessibilityTrusted = [&ax] { return ax.isTrusted(); };
    closures.screenCaptureAllowed = [&ws] { return ws.screenCaptureAllowed(); };
    closures.captureInsertionTarget = [&ax, &ws](bool readSurrounding) {
        return captureInsertionTarget(ax, ws, readSurrounding);
    };
    closures.captureSelectedText = [&ax, &ws] { return captureSelectedText(ax, ws); };
    closures.readSelectedText = [&ax, &ws] { return readSelectedText(ax, ws); };
    // A CarefulPaste object built from the paste layer and both services, used in place of a
    // lambda.
    closures.pasteText = CarefulPaste{paste, ax, ws};
    closures.frontmostApplication = [&ws] { return ws.frontmostApplication(); };
    closures.ownProcessId = [&ws] { return ws.ownProcessId(); };
    closures.frontmostWindowTarget = [&ax, &ws] { return frontmostWindowTarget(ws, ax); };
    // The shared flag is captured once and shared by every copy of this closure. std::exchange
    // sets it and returns its old value, so only the first call with a recogniser starts warming.
    // With no recogniser the check returns before the exchange, so the flag stays unset.
    closures.warmUpTextRecognition = [recognizer = layers.services.textRecognizer,
                                      started = std::make_shared<bool>(false)] {
        if (!recognizer || std::exchange(*started, true))
            return;
        // The thread keeps the engine alive while it loads.
        std::thread([recognizer] { recognizer->warmUp(); }).detach();
    };

    closures.readClipboardText = [&clipboard] { return clipboard.text(); };
    // The clipboard's own type list, followed by the first element of each entry of every item, in
    // order; duplicates are kept.
    closures.readClipboardTypes = [&clipboard] {
        QStringList types = clipboard.types();
        for (const platform::ClipboardItem& item : clipboard.items()) {
            for (const auto& entry : item.entries)
                types.append(entry.first);
        }
        return types;
    };
    closures.prefetchClipboard = [&paste] { paste.prefetchClipboard(); };
    closures.clipboardRestorePending = [&paste] { return paste.clipboardRestorePending(); };
    closures.awaitClipboardRestore = [&paste] { return paste.awaitClipboardRestore(); };
    closures.copyText = [&clipboard](const QString& text) { clipboard.writeConcealedText(text); };

    closures.readSelectedMail = [&mailReader](qint64 limit) { return mailReader.readSelectedMail(limit); };
    closures.isDefaultMailApp = [&ws](qint32 pid) { return isDefaultMailApp(ws, pid); };
    closures.defaultMailAppName = [&ws] { return defaultMailAppName(ws); };
    closures.defaultMailAppIsAppleMail = [&ws] { return defaultMailAppIsAppleMail(ws); };
    closures.openMailtoDraft = [&ws](QString subject, QString body) {
        return openMailtoDraft(ws, std::move(subject), std::move(body));
    };
    closures.composeMail = [&composer](QString subject, QString content, QString sender) {
        return composer.compose(std::move(subject), std::move(content), std::move(sender));
    };

    // Each call reads the devices afresh through the shared reading; nothing is cached in these
    // closures.
    closures.readDefaultMicrophone = [microphones] { return MicrophoneDevices::readDefaultMicrophone(*microphones); };
    closures.readInputDevices = [microphones] { return MicrophoneDevices::listInputDevices(*microphones); };
    closures.resolvePreferredMicrophone = [microphones](const QString& uid) {
        return MicrophoneDevices::resolveMicrophoneByUID(uid, *microphones);
    };
    closures.openSoundInputSettings = [] { return platform::openSoundInputSettings(); };
    // Captures nothing, so it depends on no layer's lifetime.
    closures.whisperBuildDirectory = [](WhisperModelVariant build) { return WhisperBuilds::modelDirectory(build); };
    closures.openUrl = [&ws](QUrl url) { return ws.openUrl(std::move(url)); };
    return closures;
}

} // namespace parlo
