#pragma once

#include "session/VoicePhase.h"
#include "ui/design/Symbols.h"

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace parlo::app {

// What the status item and its menu show in a phase.
struct StatusMenuState {
    ui::Symbol symbol = ui::Symbol::waveform; // a microphone while recording
    bool tintedRed = false;
    QString recordTitle;
    bool recordEnabled = true;
    bool translateEnabled = true;

    bool operator==(const StatusMenuState&) const = default;
};

StatusMenuState statusMenuState(VoicePhase phase, const QString& shortcutLabel);

// The icon of the status item: the symbol in the desktop's text colour, or red.
QIcon statusIcon(ui::Symbol symbol, bool tintedRed);

// Parlo's icon in the system tray with its menu: record, open Parlo, translate the
// selection, quit. Where the desktop has no tray, nothing is shown and `isShown` stays
// false: the shell then keeps the main window as the way back to Parlo.
//
// Contract: main thread only.
class StatusItem : public QObject {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> toggleRecording;
        std::function<void()> showWindow;
        std::function<void()> translateSelection;
        std::function<void()> quit;
    };

    explicit StatusItem(Actions actions, QObject* parent = nullptr);
    ~StatusItem() override;

    // Whether the desktop has a tray to show the item in.
    static bool trayAvailable();
    bool isShown() const;

    // The phase's icon, tint, record title and enabled items.
    void apply(const StatusMenuState& state);
    void setToolTip(const QString& toolTip);

    QMenu* menu() const { return menu_.get(); }
    QAction* recordAction() const { return record_; }
    QAction* openAction() const { return open_; }
    QAction* translateAction() const { return translate_; }
    QAction* quitAction() const { return quit_; }
    QString toolTip() const;
    const StatusMenuState& state() const { return state_; }

private:
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* tray_;
    QAction* record_;
    QAction* open_;
    QAction* translate_;
    QAction* quit_;
    StatusMenuState state_;
};

} // namespace parlo::app
