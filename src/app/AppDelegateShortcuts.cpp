/*
 * Connects the recording, translation and reply keys and the model's change signals to the
 * delegate, and registers each key again whenever its setting changes. The apply functions turn
 * each registration outcome into status-line text through ShortcutStatus. They keep that text in
 * hotkeyFailure_, keyNotice_ and translateKeyNotice_, which updateVisualState later reads to
 * decide what may replace the recogniser's ready line. Each key callback goes through weakly, so a
 * callback that fires after the delegate is destroyed does nothing.
 */
#include "app/AppDelegate.h"

#include "app/ShortcutStatus.h"
#include "session/AppModel.h"

#include <QPointer>

#include <utility>

namespace parlo::app {
namespace {

// A closure that runs `action` on the delegate while it exists.
template<typename Action>
auto weakly(AppDelegate* delegate, Action action)
{
    // The arguments are forwarded, so the same wrapper fits callbacks that take parameters.
    return [self = QPointer<AppDelegate>(delegate), action](auto&&... arguments) {
        if (self)
            action(*self, std::forward<decltype(arguments)>(arguments)...);
    };
}

} // namespace

// The recording key is applied last. applyHotkey ends with updateVisualState, so the visual state
// gets one pass with every key registered before visualStateChanged is connected.
void AppDelegate::installShortcutsAndHooks()
{
    hotkey_.onPress = weakly(this, [](AppDelegate& self) { self.model_.handleHotkeyPress(); });
    hotkey_.onRelease = weakly(this, [](AppDelegate& self) { self.model_.handleHotkeyRelease(); });
    hotkey_.onCancel = weakly(this, [](AppDelegate& self) { self.handleHotkeyCancel(); });
    connect(&model_, &AppModel::hotkeyChanged, this, &AppDelegate::applyHotkey);

    translateHotkey_.onPress = weakly(this, [](AppDelegate& self) { self.model_.handleTranslateHotkey(); });
    connect(&model_, &AppModel::translateHotkeyChanged, this, &AppDelegate::applyTranslateHotkey);
    // Applied at once so that the stored translation key is live from launch, not only after its
    // setting changes.
    applyTranslateHotkey();

    applyAppearance();
    connect(&model_, &AppModel::appearanceChanged, this, &AppDelegate::applyAppearance);
    connect(&model_, &AppModel::windowReferenceChanged, this,
            [this](const QRectF& frame) { screenGlow_.showWindowGlow(frame.toAlignedRect()); });

    replyHotkey_.onPress = weakly(this, [](AppDelegate& self) { self.model_.handleReplyHotkeyPress(); });
    connect(&model_, &AppModel::replyHotkeyChanged, this, &AppDelegate::applyReplyHotkey);
    applyReplyHotkey();

    applyHotkey();
    connect(&model_, &AppModel::visualStateChanged, this, &AppDelegate::updateVisualState);
    connect(&model_, &AppModel::translationShowRequested, this, [this] {
        if (const auto show = showTranslation)
            show();
    });
}

void AppDelegate::applyHotkey()
{
    // A Fn key stored on another computer: the default key takes its place, and the
    // status says so (below), also over the recogniser's ready line once the warm-up is
    // done.
    constexpr HotKeyShortcut fallbackShortcut = HotKeyShortcut::controlOptionSpace;
    // Example: the stored key is the Fn key and the key layer gives a reason it is unavailable.
    // The model's shortcut becomes Control+Option+Space, and that key is the one registered below.
    const bool fallsBack
        = model_.shortcut.get() == HotKeyShortcut::function && !hotkey_.functionKeyUnavailableReason().isEmpty();
    if (fallsBack)
        model_.shortcut.set(fallbackShortcut);
    // Read before registering, so recordingKeySuccess can tell a key that has just become live
    // from one that was already live.
    const bool wasReady = model_.hotkeyReady.get();
    const HotKeyRegistration outcome
        = hotkey_.registerHotKey(model_.shortcut.get(), model_.recordingMode.get(), model_.shortcutCombo.get());
    model_.hotkeyReady.set(outcome.live);
    const QString label = model_.shortcutLabel();
    // Cleared on every pass; only a failed registration fills it again.
    hotkeyFailure_.clear();
    if (outcome.live) {
        // A failure no longer holds; the fallback note holds until another key is chosen
        // (a capability refresh registers the same key again).
        const bool noticeHolds = keyNoticeIsFallback_ && model_.shortcut.get() == fallbackShortcut;
        if (const auto status = ShortcutStatus::recordingKeySuccess(wasReady, model_.phase.get(), model_.status.get(), label))
            model_.showShellNotice(*status);
        else if (!noticeHolds) {
            // When no success notice is due, a notice about the key that was replaced may give way
            // to the idle status line.
            if (const auto idle = ShortcutStatus::replacedKeyNotice(keyNotice_, model_.phase.get(), model_.status.get(),
                                                                     model_.idleStatus()))
                model_.showShellNotice(*idle);
        }
        if (!noticeHolds)
            setKeyNotice({}, false);
    } else {
        // The failure text depends on the chosen shortcut, whether a key combination is stored,
        // accessibility, and the key's label.
        hotkeyFailure_ = ShortcutStatus::recordingKeyFailure(
            {model_.shortcut.get(), model_.shortcutCombo.get().has_value(), model_.accessibility.get(), label}, outcome);
        setKeyNotice(hotkeyFailure_, false);
        model_.showShellNotice(hotkeyFailure_);
    }
    // The fallback note is set only when the substitute key actually registered. It comes after
    // the clearing above, because keyNoticeIsFallback_ was still false when that ran.
    if (fallsBack && outcome.live) {
        setKeyNotice(ShortcutStatus::functionKeyFallback(label), true);
        model_.showShellNotice(keyNotice_);
    }
    // There is no status item until its launch slot has run; the tooltip is then left for a later
    // pass.
    if (item_)
        item_->setToolTip(ShortcutStatus::statusToolTip(label));
    // Lets a failure take the place of the recogniser's ready line right away.
    updateVisualState();
}

void AppDelegate::setKeyNotice(const QString& notice, bool fallback)
{
    keyNotice_ = notice;
    keyNoticeIsFallback_ = fallback;
    // If the recogniser is not ready yet, the note is left pending, and updateVisualState shows it
    // over the ready line later.
    fallbackNotePending_ = fallback && !model_.ready.get();
}

void AppDelegate::applyTranslateHotkey()
{
    // The old notice is taken out and the field emptied, so a success leaves no notice. The old
    // text still lets replacedKeyNotice restore the idle status.
    const QString previousNotice = std::exchange(translateKeyNotice_, QString());
    const HotKeyRegistration outcome
        = translateHotkey_.registerTranslateHotKey(model_.translateShortcut.get(), model_.translateCombo.get());
    if (outcome.live) {
        if (const auto idle = ShortcutStatus::replacedKeyNotice(previousNotice, model_.phase.get(), model_.status.get(),
                                                                model_.idleStatus()))
            model_.showShellNotice(*idle);
        return;
    }
    translateKeyNotice_ = ShortcutStatus::translateKeyFailure(
        model_.translateShortcut.get(), model_.translateCombo.get().has_value(), model_.translateShortcutLabel(), outcome);
    model_.showShellNotice(translateKeyNotice_);
}

void AppDelegate::applyReplyHotkey()
{
    // No screen starts a reply session from a key: the reply key stays off, whatever
    // the stored choice.
    replyHotkey_.registerReplyHotKey(ReplyShortcut::off, model_.replyCombo.get());
}

void AppDelegate::applyAppearance()
{
    appearance_.apply(model_.appearance.get());
}

void AppDelegate::handleHotkeyCancel()
{
    // A refused Fn press is taken first, so its release never cancels a running operation.
    if (model_.takeRefusedFunctionPress())
        return;
    // The model decides whether the current phase can be cancelled from the key.
    if (model_.acceptsHotkeyCancel())
        model_.cancelOperation();
}

} // namespace parlo::app
