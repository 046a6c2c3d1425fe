#pragma once

#include "support/QtPrinters.h"
#include "updates/ApplicationsFolderLocation.h"
#include "updates/BundleFileManager.h"
#include "updates/MovePresenter.h"

#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace parlo::test {

// A temporary root with a home folder and the places the move tells apart:
// root/home (with Downloads and Desktop), root/opt, root/tmp, root/media and root/trash.
// The user's applications folder (home/Applications) is not made.
struct TemporaryPlaces {
    TemporaryPlaces();

    QString path(const QString& relative) const { return root.path() + u'/' + relative; }

    QTemporaryDir root;
    ApplicationsFolderPolicy::Places places;
    QString trash;
};

struct BundleContents {
    QString identifier = QStringLiteral("local.brenlow.Parlo");
    QString version = QStringLiteral("1.4");
    QString build = QStringLiteral("27");
    QByteArray program = "#!/bin/sh\nexit 0\n";
};

// An installed folder: the information file, an executable bin/parlo, a data file and
// a symbolic link inside it.
void writeBundle(const QString& path, const BundleContents& contents = {});
void writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);

// The file manager of tests: the trash is a plain folder, any operation can be made to
// fail, and the copy can be tampered with before it is checked.
class TestFileManager : public BundleFileManager {
public:
    enum class Operation { createFolder, copyTree, move, moveToTrash };

    explicit TestFileManager(QString trashFolder);

    std::set<Operation> failing;
    // Runs after every successful copy with the copy's path.
    std::function<void(const QString& copy)> afterCopy;
    // Overrides the folder writability test for the folders listed.
    std::map<QString, bool> writable;
    QStringList trashed; // original paths, in order

    bool isWritableFolder(const QString& path) const override;
    core::Expected<void, QString> createFolder(const QString& path, bool withParents) override;
    core::Expected<void, QString> copyTree(const QString& source, const QString& destination) override;
    core::Expected<void, QString> move(const QString& source, const QString& destination) override;
    core::Expected<QString, QString> moveToTrash(const QString& path) override;
    void restoreFromTrash(const QString& trashedPath, const QString& destination) override;

private:
    QString trashFolder_;
};

// Answers alerts from a script and records what was shown and opened. An alert without
// a scripted answer fails the test.
class ScriptedPresenter : public MovePresenter {
public:
    std::deque<int> answers;
    std::vector<MoveAlert> alerts;
    QStringList revealed;
    QStringList opened;

    int ask(const MoveAlert& alert) override;
    void reveal(const QString& path) override { revealed.append(path); }
    void openFolder(const QString& path) override { opened.append(path); }
};

// Entries of a folder whose names start with the staging prefix.
QStringList stagingFolders(const QString& folder);

} // namespace parlo::test
