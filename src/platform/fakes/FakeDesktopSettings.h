#pragma once

#include "platform/desktop/DesktopSettings.h"

#include <QList>

namespace parlo::platform {

// The desktop settings of tests: which panes exist, whether a trust prompt exists, and
// a record of what was opened or prompted (also what was asked for and did not start).
class FakeDesktopSettings final : public DesktopSettings {
public:
    QList<SettingsPane> openable{SettingsPane::microphone, SettingsPane::accessibility};
    bool hasTrustPrompt = false;
    bool startFails = false; // a known page whose program does not start
    QList<SettingsPane> opened;
    int prompts = 0;

    bool canOpen(SettingsPane pane) const override { return openable.contains(pane); }
    bool open(SettingsPane pane) override
    {
        opened.append(pane);
        return openable.contains(pane) && !startFails;
    }
    bool canPromptForAccessibility() const override { return hasTrustPrompt; }
    void promptForAccessibility() override { ++prompts; }
};

} // namespace parlo::platform
