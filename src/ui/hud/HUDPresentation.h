#pragma once

#include "core/Observable.h"

namespace parlo::ui {

// Whether the recording HUD is meant to be visible and whether it is showing a
// session's outcome for a moment. The shell owns the one instance and is its only
// writer; the HUD only reads it.
class HUDPresentation : public core::ObservableModel {
    Q_OBJECT

public:
    using core::ObservableModel::ObservableModel;

    core::Published<bool> isLingering{this, false};
    core::Published<bool> isShown{this, false};
};

} // namespace parlo::ui
