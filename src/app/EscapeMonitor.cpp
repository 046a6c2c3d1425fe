/*
 * Cancels an abortable voice phase on Escape. update installs the desktop key monitor or, when
 * that does not start, an application-wide Qt event filter. Both paths feed handle, which reads
 * the phase at that moment and calls onCancel when escapeCancels holds. installed_ and filtering_
 * record what was set up, so removal undoes exactly that.
 */
#include "app/EscapeMonitor.h"

#include "shortcuts/KeyCodes.h"
#include "shortcuts/KeyCombo.h"

#include <QApplication>
#include <QKeyEvent>

namespace parlo::app {
namespace {

constexpr quint32 escapeKeySym = 0xff1b;

bool ownModalWindowIsActive()
{
    // A modal widget counts only while one of Parlo's windows is active, so a modal left open
    // behind another application does not swallow an Escape pressed there.
    return QApplication::activeModalWidget() != nullptr && QApplication::activeWindow() != nullptr;
}

} // namespace

bool wantsAbortMonitors(VoicePhase phase, bool isCancelling)
{
    return isAbortable(phase) && !isCancelling;
}

bool escapeCancels(const platform::MonitoredKey& key, VoicePhase phase, bool toOwnModalWindow)
{
    // Only presses count, not releases, and holding any stored modifier rules the key out.
    return key.pressed && key.keySym == escapeKeySym && (key.modifiers & x11ModifierMask(KeyModifier::stored)) == 0
        && isAbortable(phase) && !toOwnModalWindow;
}

EscapeMonitor::EscapeMonitor(platform::KeyMonitor& keys, std::function<VoicePhase()> currentPhase,
                             std::function<void()> onCancel, QObject* parent)
    : QObject(parent)
    , keys_(keys)
    , currentPhase_(std::move(currentPhase))
    , onCancel_(std::move(onCancel))
{
}

EscapeMonitor::~EscapeMonitor()
{
    // Uninstalling here keeps neither the monitor nor the filter calling into a destroyed object.
    update(false);
}

void EscapeMonitor::update(bool wanted)
{
    if (wanted == installed_)
        return;
    installed_ = wanted;
    if (!wanted) {
        keys_.stop();
        // The filter is removed only if it was installed, which happens only on the fallback path.
        if (std::exchange(filtering_, false))
            qApp->removeEventFilter(this);
        return;
    }
    // The result of start says whether the desktop monitor runs; false selects the window-only
    // fallback.
    const bool desktop = keys_.start([this](const platform::MonitoredKey& key) { handle(key, ownModalWindowIsActive()); });
    // Without an application object, neither mechanism runs, yet installed_ stays true.
    if (!desktop && qApp) {
        qApp->installEventFilter(this);
        filtering_ = true;
    }
}

bool EscapeMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // A key press reaches its window first and then the widgets on its way: react once,
    // at the window.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
            const quint32 modifiers = x11ModifierMask(keyModifierFlags(key->modifiers()));
            // The event is already inside a Parlo window, so any active modal widget means the key
            // went to it.
            handle({escapeKeySym, true, modifiers}, QApplication::activeModalWidget() != nullptr);
        }
    }
    return false; // the key goes on to Parlo's own controls
}

void EscapeMonitor::handle(const platform::MonitoredKey& key, bool toOwnModalWindow)
{
    if (escapeCancels(key, currentPhase_(), toOwnModalWindow) && onCancel_)
        onCancel_();
}

} // namespace parlo::app
