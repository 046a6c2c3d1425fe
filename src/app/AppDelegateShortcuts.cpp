#include "app/AppDelegate.h"

#include "app/ShortcutStatus.h"
#include "session/AppModel.h"

#include <QPointer>

namespace parlo::app {
namespace {

// A closure that runs `action` on the delegate while it exists.
template<typename Action>
auto weakly(AppDelegate* delegate, Action action)
{
    return [self = QPointer<AppDelegate>(delegate), action](auto&&... arguments) {
        if (self)
            action(*self, std::forward<decltype(arguments)>(arguments)...);
    };
}

} // namespace

void AppDelegate::installShortcutsAndHooks()
{
    hotkey_.onPress = weakly(this, [](AppDelegate& self) { self.model_.handleHotkeyPress(); });
    hotkey_.onRelease = weakly(this, [](AppDelegate& self) { self.model_.handleHotkeyRelease(); });
    hotkey_.onCancel = weakly(this, [](AppDelegate& self) { self.handleHotkeyCancel(); });
    model_.onHotkeyChange = weakly(this, [](AppDelegate& self) { self.applyHotkey(); });

    translateHotkey_.onPress = weakly(this, [](AppDelegate& self) { self.model_.handleTranslateHotkey(); });
    model_.onTranslateHotkeyChange = weakly(this, [](AppDelegate& self) { self.applyTranslateHotkey(); });
    applyTranslateHotkey();

    applyAppearance();
    model_.onAppearanceChange = weakly(this, [](AppDelegate& self) { self.applyAppearance(); });
    model_.onWindowReference = weakly(this, [](AppDelegate& self, const QRectF& frame) {
        self.screenGlow_.showWindowGlow(frame.toAlignedRect());
    });

    replyHotkey_.onPress = weakly(this, [](AppDelegate& self) { self.model_.handleReplyHotkeyPress(); });
    model_.onReplyHotkeyChange = weakly(this, [](AppDelegate& self) { self.applyReplyHotkey(); });
    applyReplyHotkey();

    applyHotkey();
    model_.onVisualChange = weakly(this, [](AppDelegate& self) { self.updateVisualState(); });
    model_.onTranslationShow = weakly(this, [](AppDelegate& self) {
        if (const auto show = self.showTranslation)
            show();
    });
}

void AppDelegate::applyHotkey()
{
    const bool wasReady = model_.hotkeyReady.get();
    const HotKeyRegistration outcome
        = hotkey_.registerHotKey(model_.shortcut.get(), model_.recordingMode.get(), model_.shortcutCombo.get());
    model_.hotkeyReady.set(outcome.live);
    const QString label = model_.shortcutLabel();
    hotkeyFailure_.clear();
    if (outcome.live) {
        if (const auto status = ShortcutStatus::recordingKeySuccess(wasReady, model_.phase.get(), model_.status.get(), label))
            model_.status.set(*status);
    } else {
        hotkeyFailure_ = ShortcutStatus::recordingKeyFailure(
            {model_.shortcut.get(), model_.shortcutCombo.get().has_value(), model_.accessibility.get(), label}, outcome);
        model_.status.set(hotkeyFailure_);
    }
    if (item_)
        item_->setToolTip(ShortcutStatus::statusToolTip(label));
    updateVisualState();
}

void AppDelegate::applyTranslateHotkey()
{
    const HotKeyRegistration outcome
        = translateHotkey_.registerTranslateHotKey(model_.translateShortcut.get(), model_.translateCombo.get());
    if (!outcome.live)
        model_.status.set(ShortcutStatus::translateKeyFailure(model_.translateShortcut.get(),
                                                              model_.translateCombo.get().has_value(),
                                                              model_.translateShortcutLabel(), outcome));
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
    if (model_.refusedFunctionPress) {
        model_.refusedFunctionPress.reset();
        return;
    }
    if (model_.acceptsHotkeyCancel)
        model_.cancelOperation();
}

} // namespace parlo::app
