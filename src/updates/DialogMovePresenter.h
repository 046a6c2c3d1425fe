#pragma once

#include "updates/MovePresenter.h"

namespace parlo {

// Message boxes and the desktop's file manager. Texts are shown as plain text (they hold
// folder names). Revealing opens the item's folder: the desktop offers no portable way to
// select the item in it.
class DialogMovePresenter final : public MovePresenter {
public:
    int ask(const MoveAlert& alert) override;
    void reveal(const QString& path) override;
    void openFolder(const QString& path) override;
};

} // namespace parlo
