#pragma once

#include <QString>

namespace parlo::platform {

// The folders Parlo keeps its files in. Code that touches files takes an AppPaths (or
// one of its folders) so tests can pass a temporary folder; `standard` reads the XDG
// variables, so a test that needs it sets XDG_DATA_HOME and XDG_CONFIG_HOME first.
struct AppPaths {
    QString applicationSupport; // $XDG_DATA_HOME/Parlo (~/.local/share/Parlo): history, models
    QString config; // $XDG_CONFIG_HOME/Parlo (~/.config/Parlo): settings

    // Independent of the Qt organisation and application names.
    static AppPaths standard();
};

} // namespace parlo::platform
