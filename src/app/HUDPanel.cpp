/*
 * Hosts the recording HUD in a floating panel and drives its visibility. update combines the
 * model's values with the panel's last phase and pending linger, passes them to hudVisualAction,
 * and acts on the answer. showHUD and hideHUD flip the presentation's isShown flag and show the
 * window or hide it after a delay. refreshView merges the presentation's flags into the model's
 * content. Without translucent windows, a CardWatcher follows the HUD's repaints and re-masks the
 * window to the card's rounded shape.
 */
#include "app/HUDPanel.h"

#include "app/FloatingPanel.h"
#include "platform/desktop/DesktopSession.h"
#include "ui/hud/HUDPresentation.h"
#include "ui/hud/RecordingHUD.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace parlo::app {
namespace {

// Paints nothing itself and reports the HUD's repaints, after which the card may have
// moved (the mask follows it).
class CardWatcher : public QObject {
public:
    CardWatcher(std::function<void()> changed, QObject* parent)
        : QObject(parent)
        , changed_(std::move(changed))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Deferred with a zero timer so the mask is recomputed after the paint rather than inside
        // it.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, changed_);
        // Returning false lets the paint go on to the HUD.
        return false;
    }

private:
    std::function<void()> changed_;
};

} // namespace

QScreen* screenUnderPointer()
{
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen;
    const auto screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

HUDPanel::HUDPanel(ui::HUDPresentation& presentation, QObject* parent)
    : QObject(parent)
    , presentation_(presentation)
{
    view_ = new ui::RecordingHUD;
    // The layout makes the view a child of the panel; the panel itself is deleted in this object's
    // destructor.
    QWidget* window = makeFloatingPanel(view_, QStringLiteral("Parlo HUD"));
    window->resize(hudPanelSize);
    window_ = window;

    // Without translucency the window clips to the card instead of fading.
    clipsToCard_ = !platform::windowsCanBeTranslucent();
    if (clipsToCard_) {
        view_->installEventFilter(new CardWatcher([this] { refreshMask(); }, this));
        // No fade, since a clipped window leaves at once when hidden.
        view_->setFades(false);
    }

    // Any change of the presentation repaints the view with the current flags.
    connect(&presentation_, &core::ObservableModel::changed, this, &HUDPanel::refreshView);
}

HUDPanel::~HUDPanel()
{
    // window_ is a QPointer, so this deletes nothing if the window was already destroyed.
    delete window_.data();
}

void HUDPanel::setContent(const ui::RecordingHUDState& state)
{
    content_ = state;
    refreshView();
}

void HUDPanel::refreshView()
{
    ui::RecordingHUDState state = content_;
    // The flags are read fresh on every refresh, so content_ holds only the model's values.
    state.isLingering = presentation_.isLingering.get();
    state.isShown = presentation_.isShown.get();
    view_->setState(state);
}

void HUDPanel::refreshMask()
{
    if (!window_)
        return;
    const QRect card = view_->cardRect().toAlignedRect();
    // An unchanged card skips the work, and an empty card, before layout, keeps the previous mask.
    if (card == maskedCard_ || card.isEmpty())
        return;
    maskedCard_ = card;
    QPainterPath shape;
    // The mask's rounded corners use a radius of 22 pixels.
    shape.addRoundedRect(QRectF(card), 22, 22);
    window_->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void HUDPanel::update(VoicePhase phase, bool hudShowsText, bool isCancelling, const QString& transcript,
                      const QString& busyNotice, bool preparesModelOnly)
{
    const HUDVisualInputs inputs{phase,      lastPhase_,          hudShowsText, isCancelling, transcript,
                                 busyNotice, linger_.isPending(), preparesModelOnly};
    switch (hudVisualAction(inputs)) {
    case HUDVisualAction::linger:
        presentation_.isLingering.set(true);
        placeHUD();
        showHUD();
        // The timer ends the linger after 1.5 s through endHUDLinger.
        linger_.schedule(core::seconds(lingerSeconds), [this] { endHUDLinger(); });
        break;
    case HUDVisualAction::hide:
        presentation_.isLingering.set(false);
        hideHUD();
        break;
    case HUDVisualAction::keep:
        break;
    case HUDVisualAction::show:
        // A new show overrides a pending linger.
        linger_.cancel();
        presentation_.isLingering.set(false);
        placeHUD();
        showHUD();
        break;
    }
    // Remembered after acting, so that the next call sees this phase as the previous one.
    lastPhase_ = phase;
}

void HUDPanel::placeHUD()
{
    QScreen* screen = screenUnderPointer();
    if (!screen || !window_)
        return;
    const QRect frame = hudFrame(screen->availableGeometry());
    // The geometry is set only when it differs, which avoids a needless move.
    if (window_->geometry() != frame)
        window_->setGeometry(frame);
}

void HUDPanel::showHUD()
{
    // Cancelling a pending order-out keeps a hide made just before from taking the panel off the
    // screen.
    orderOut_.cancel();
    // The card is laid out before the panel appears: its first frame is the card with
    // its content, never an empty shape.
    presentation_.isShown.set(true);
    if (window_ && !window_->isVisible()) {
        if (clipsToCard_) {
            // The view takes the window's size before masking, so cardRect is laid out at the
            // panel's size.
            view_->resize(window_->size());
            refreshMask();
        }
        window_->setWindowOpacity(1);
        window_->show();
        window_->raise();
    }
}

void HUDPanel::hideHUD()
{
    // Nothing to do when both the flag and the window already say hidden.
    if (!presentation_.isShown.get() && !(window_ && window_->isVisible()))
        return;
    presentation_.isShown.set(false);
    // Without a fade to wait for, the panel leaves at once.
    if (clipsToCard_)
        orderOutHUD();
    else
        orderOut_.schedule(core::seconds(orderOutDelaySeconds), [this] { orderOutHUD(); });
}

void HUDPanel::orderOutHUD()
{
    // A show since the order-out was scheduled leaves the panel up.
    if (presentation_.isShown.get())
        return;
    orderOut_.cancel();
    if (window_)
        window_->hide();
}

void HUDPanel::endHUDLinger()
{
    presentation_.isLingering.set(false);
    linger_.cancel();
    // The panel hides only once the session is idle; otherwise it stays for the running phase.
    if (lastPhase_ == VoicePhase::idle)
        hideHUD();
}

} // namespace parlo::app
