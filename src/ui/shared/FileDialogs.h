#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace parlo::ui {

// Choosing a file to read or a place to write through the desktop's file dialog.
//
// Contract: main thread only. `beginOpen` and `beginSave` show a dialog and return at
// once; the dialog is not attached to any window and blocks none. The first dialog
// opens in the home folder, every later one in the folder of the last chosen file.
// `done` runs exactly once, later, on the main thread: with the chosen absolute path,
// or with nothing when the user cancelled or closed the dialog. Nothing is read or
// written here. A caller that can be destroyed before the user answers guards its
// callback (QPointer).
class FileDialogs {
public:
    struct OpenRequest {
        QString title;
        QString message;    // what to choose; read out by assistive tools
        QString filterName; // the label of the file-type filter
        QStringList extensions; // files with these extensions can be chosen; folders never

        bool operator==(const OpenRequest&) const = default;
    };

    struct SaveRequest {
        QString title;
        QString filterName;
        QStringList extensions; // the first one is added to a bare name
        QString proposedName;

        bool operator==(const SaveRequest&) const = default;
    };

    using Completion = std::function<void(std::optional<QString> path)>;

    virtual ~FileDialogs() = default;

    virtual void beginOpen(const OpenRequest& request, Completion done) = 0;
    // Choosing an existing file asks the user before `done` reports it.
    virtual void beginSave(const SaveRequest& request, Completion done) = 0;
};

} // namespace parlo::ui
