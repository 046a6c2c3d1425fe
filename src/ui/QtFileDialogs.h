#pragma once

#include "ui/FileDialogs.h"

namespace parlo::ui {

// The desktop's dialogs through QFileDialog (the platform theme's native dialog where
// there is one, Qt's own otherwise).
class QtFileDialogs final : public FileDialogs {
public:
    void beginOpen(const OpenRequest& request, Completion done) override;
    void beginSave(const SaveRequest& request, Completion done) override;
};

} // namespace parlo::ui
