/*
 * Builds the tray icon with its four-entry menu, and turns a voice phase into what that menu
 * shows. `statusMenuState` maps a phase and a shortcut label to a `StatusMenuState`. `apply`
 * pushes that state onto the tray and keeps it in `state_`, so the next call can compare against
 * it. Each menu action forwards to one callback in `Actions` through `invoke`, so an empty
 * callback does nothing. The menu is held by a unique_ptr rather than by the tray, while the tray
 * icon is a child of this object.
 */
#include "app/StatusItem.h"

#include "shortcuts/ShortcutChoices.h"
#include "ui/design/Labels.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace parlo::app {
namespace {

const QColor systemRed(0xff, 0x3b, 0x30);

// An empty std::function is skipped, because calling it would throw std::bad_function_call.
void invoke(const std::function<void()>& action)
{
    if (action)
        action();
}

} // namespace

// Only recording and idle are told apart. Recording gives a red microphone and the stop title;
// idle enables recording and translation. Any other phase shows the plain waveform with both
// entries disabled.
StatusMenuState statusMenuState(VoicePhase phase, const QString& shortcutLabel)
{
    const bool recording = phase == VoicePhase::recording;
    const bool idle = phase == VoicePhase::idle;
    return {
        recording ? ui::Symbol::microphone : ui::Symbol::waveform,
        recording,
        (recording ? QStringLiteral("録音を終了  ") : QStringLiteral("録音を開始  ")) + shortcutLabel,
        recording || idle,
        idle,
    };
}

// Paints the symbol at six sizes so the tray can pick the one that fits its scale. Each has a 10%
// inset on every side: at 32 px the symbol fills a 25.6 px square starting at 3.2.
QIcon statusIcon(ui::Symbol symbol, bool tintedRed)
{
    // The colour is read from the palette at call time, so an icon keeps the colour it was painted
    // with until it is painted again.
    const QColor color = tintedRed ? systemRed : QGuiApplication::palette().color(QPalette::WindowText);
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal inset = size * 0.1;
        ui::paintSymbol(painter, symbol, QRectF(inset, inset, size - 2 * inset, size - 2 * inset), color);
        // Painting ends before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

StatusItem::StatusItem(Actions actions, QObject* parent)
    : QObject(parent)
    , menu_(std::make_unique<QMenu>())
    , tray_(new QSystemTrayIcon(this))
{
    // The default key until the shell applies the chosen one.
    const QString defaultKey = shortcutLabel(HotKeyShortcut::controlOptionSpace, std::nullopt);
    // This combined title with the default key only lasts until the first `apply` replaces it.
    record_ = menu_->addAction(QStringLiteral("録音開始・終了  ") + defaultKey);
    connect(record_, &QAction::triggered, this, [f = actions.toggleRecording] { invoke(f); });
    open_ = menu_->addAction(QStringLiteral("Parlo を開く"));
    connect(open_, &QAction::triggered, this, [f = actions.showWindow] { invoke(f); });
    translate_ = menu_->addAction(QStringLiteral("選択した英文を翻訳"));
    connect(translate_, &QAction::triggered, this, [f = actions.translateSelection] { invoke(f); });
    menu_->addSeparator();
    quit_ = menu_->addAction(QStringLiteral("終了"));
    quit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit_, &QAction::triggered, this, [f = actions.quit] { invoke(f); });

    tray_->setContextMenu(menu_.get());
    // `state_` starts at its defaults, an untinted waveform, so this matches the state that
    // `apply` will compare against.
    tray_->setIcon(statusIcon(state_.symbol, false));
    tray_->setToolTip(QStringLiteral("Parlo — ") + defaultKey + QStringLiteral(" で音声入力"));
    // A click on the icon opens the menu, whichever button the tray reports.
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other activation reasons, such as a double click, open nothing here.
        if (reason == QSystemTrayIcon::Trigger)
            menu_->popup(QCursor::pos());
    });
    // Without a tray the icon is never shown, so `isShown` reports false.
    if (trayAvailable())
        tray_->show();
}

StatusItem::~StatusItem()
{
    tray_->hide();
}

bool StatusItem::trayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool StatusItem::isShown() const
{
    return tray_->isVisible();
}

void StatusItem::apply(const StatusMenuState& state)
{
    // The icon is repainted only when the symbol or tint differs from the last applied state. The
    // title and enabled flags are set on every call.
    if (state.symbol != state_.symbol || state.tintedRed != state_.tintedRed)
        tray_->setIcon(statusIcon(state.symbol, state.tintedRed));
    state_ = state;
    record_->setText(ui::mnemonicFree(state.recordTitle)); // a recorded key's label may be "&"
    record_->setEnabled(state.recordEnabled);
    translate_->setEnabled(state.translateEnabled);
}

void StatusItem::setToolTip(const QString& toolTip)
{
    tray_->setToolTip(toolTip);
}

QString StatusItem::toolTip() const
{
    return tray_->toolTip();
}

} // namespace parlo::app
