#include "session/AppModelPlatform.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace parlo {

QStringList AppModelPlatform::unset() const
{
    const std::pair<QString, bool> closures[] = {
        {u"playAlertSound"_s, bool(playAlertSound)},
        {u"isAccessibilityTrusted"_s, bool(isAccessibilityTrusted)},
        {u"screenCaptureAllowed"_s, bool(screenCaptureAllowed)},
        {u"captureInsertionTarget"_s, bool(captureInsertionTarget)},
        {u"captureSelectedText"_s, bool(captureSelectedText)},
        {u"readSelectedText"_s, bool(readSelectedText)},
        {u"pasteText"_s, bool(pasteText)},
        {u"frontmostApplication"_s, bool(frontmostApplication)},
        {u"ownProcessId"_s, bool(ownProcessId)},
        {u"frontmostWindowTarget"_s, bool(frontmostWindowTarget)},
        {u"warmUpTextRecognition"_s, bool(warmUpTextRecognition)},
        {u"readClipboardText"_s, bool(readClipboardText)},
        {u"readClipboardTypes"_s, bool(readClipboardTypes)},
        {u"prefetchClipboard"_s, bool(prefetchClipboard)},
        {u"clipboardRestorePending"_s, bool(clipboardRestorePending)},
        {u"awaitClipboardRestore"_s, bool(awaitClipboardRestore)},
        {u"copyText"_s, bool(copyText)},
        {u"readSelectedMail"_s, bool(readSelectedMail)},
        {u"isDefaultMailApp"_s, bool(isDefaultMailApp)},
        {u"defaultMailAppName"_s, bool(defaultMailAppName)},
        {u"defaultMailAppIsAppleMail"_s, bool(defaultMailAppIsAppleMail)},
        {u"openMailtoDraft"_s, bool(openMailtoDraft)},
        {u"composeMail"_s, bool(composeMail)},
        {u"readDefaultMicrophone"_s, bool(readDefaultMicrophone)},
        {u"readInputDevices"_s, bool(readInputDevices)},
        {u"resolvePreferredMicrophone"_s, bool(resolvePreferredMicrophone)},
        {u"openSoundInputSettings"_s, bool(openSoundInputSettings)},
        {u"whisperBuildDirectory"_s, bool(whisperBuildDirectory)},
        {u"openUrl"_s, bool(openUrl)},
        {u"isComposingText"_s, bool(isComposingText)},
        {u"chooseExportLocation"_s, bool(chooseExportLocation)},
    };
    QStringList missing;
    for (const auto& [name, set] : closures) {
        if (!set)
            missing.append(name);
    }
    return missing;
}

} // namespace parlo
