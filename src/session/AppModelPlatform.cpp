/*
 * Keeps PARLO_REQUIRED_CLOSURES in step with AppModelPlatform and uses the list to report empty
 * closures. The one list is expanded twice. At compile time PARLO_COUNT counts the required
 * closures against the struct's size, and at run time PARLO_CHECK tests each one. A closure added
 * to the struct must therefore be added to the list too, or the build stops. polishWarmSchedule
 * stays outside the list because it may be empty.
 */
#include "session/AppModelPlatform.h"

#include <functional>

namespace parlo {

// Every closure that must be set, in the order of the struct. The struct holds nothing but
// closures, so its size counts them: one added to it and not here fails the build.
#define PARLO_REQUIRED_CLOSURES(X)                                                                                     \
    X(playAlertSound)                                                                                                  \
    X(isAccessibilityTrusted)                                                                                          \
    X(screenCaptureAllowed)                                                                                            \
    X(captureInsertionTarget)                                                                                          \
    X(captureSelectedText)                                                                                             \
    X(readSelectedText)                                                                                                \
    X(pasteText)                                                                                                       \
    X(frontmostApplication)                                                                                            \
    X(ownProcessId)                                                                                                    \
    X(frontmostWindowTarget)                                                                                           \
    X(warmUpTextRecognition)                                                                                           \
    X(readClipboardText)                                                                                               \
    X(readClipboardTypes)                                                                                              \
    X(prefetchClipboard)                                                                                               \
    X(clipboardRestorePending)                                                                                         \
    X(awaitClipboardRestore)                                                                                           \
    X(copyText)                                                                                                        \
    X(readSelectedMail)                                                                                                \
    X(isDefaultMailApp)                                                                                                \
    X(defaultMailAppName)                                                                                              \
    X(defaultMailAppIsAppleMail)                                                                                       \
    X(openMailtoDraft)                                                                                                 \
    X(composeMail)                                                                                                     \
    X(readDefaultMicrophone)                                                                                           \
    X(readInputDevices)                                                                                                \
    X(resolvePreferredMicrophone)                                                                                      \
    X(openSoundInputSettings)                                                                                          \
    X(whisperBuildDirectory)                                                                                           \
    X(openUrl)                                                                                                         \
    X(isComposingText)                                                                                                 \
    X(chooseExportLocation)

// Each entry expands to +1, so after the leading 0 the list sums to its own length.
#define PARLO_COUNT(name) +1
// Relies on every member having the size of std::function<void()>. With the 31 listed closures the
// right side is (0 + 31 + 1) times that size, 32 closures, which must equal the struct's size, so
// one closure more or less on either side fails this check.
static_assert(sizeof(AppModelPlatform) == (0 PARLO_REQUIRED_CLOSURES(PARLO_COUNT) + 1) * sizeof(std::function<void()>),
              "a closure of AppModelPlatform is missing from PARLO_REQUIRED_CLOSURES (polishWarmSchedule, the one "
              "optional closure, is the + 1)");
#undef PARLO_COUNT

// Returns the names in list order, and an empty list when every required closure is set;
// polishWarmSchedule is never tested.
QStringList AppModelPlatform::unset() const
{
    QStringList missing;
// An empty std::function converts to false, and #name turns the member into its own name as a
// string literal.
#define PARLO_CHECK(name)                                                                                              \
    if (!name)                                                                                                         \
        missing.append(QStringLiteral(#name));
    // Expands to one if-statement per listed closure, so a name that is not a member of the struct
    // does not compile.
    PARLO_REQUIRED_CLOSURES(PARLO_CHECK)
#undef PARLO_CHECK
    return missing;
}

} // namespace parlo
