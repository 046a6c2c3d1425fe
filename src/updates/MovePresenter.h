#pragma once

#include <QString>
#include <QStringList>

namespace parlo {

// One modal question or notice of the move.
struct MoveAlert {
    enum class Style { informational, warning };

    Style style = Style::informational;
    QString message;
    QString informativeText;
    QStringList buttons; // first is the default
    int escapeButton = -1; // the button Escape chooses; -1: none

    bool operator==(const MoveAlert&) const = default;
};

// What the move shows the user and opens for them. The shell supplies the dialogs; tests
// supply scripted answers.
//
// Contract: main thread only; `ask` blocks until answered.
class MovePresenter {
public:
    virtual ~MovePresenter() = default;

    // Brings Parlo to the front, shows the alert and waits: the index of the chosen
    // button, `closedWithoutButton` when the user closed the alert without one, or
    // `cutOff` when the application is ending while the alert is open (a termination
    // signal, a logout): the user gave no answer, so none may be stored.
    virtual int ask(const MoveAlert& alert) = 0;
    static constexpr int closedWithoutButton = -1;
    static constexpr int cutOff = -2;
    // Shows the item in a file-manager window.
    virtual void reveal(const QString& path) = 0;
    virtual void openFolder(const QString& path) = 0;
};

} // namespace parlo
