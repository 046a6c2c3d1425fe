/*
 * Implements the helpers declared in MoveTestSupport.h. The file manager's overrides fall through
 * to BundleFileManager unless a test lists the operation in failing or the folder in writable, so
 * real file operations happen under the temporary root. Trashing is a plain move into the trash
 * folder under a numbered name, recorded in trashed. The presenter takes answers from its queue in
 * order and records every alert it is asked.
 */
#include "MoveTestSupport.h"

#include "updates/AppBundle.h"
#include "updates/ApplicationsFolderInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace parlo::test {

TemporaryPlaces::TemporaryPlaces()
{
    places.home = path(u"home"_s);
    places.systemApplications = path(u"opt"_s);
    places.downloads = path(u"home/Downloads"_s);
    places.desktop = path(u"home/Desktop"_s);
    places.temporaryFolders = {path(u"tmp"_s)};
    places.removableMedia = {path(u"media"_s)};
    trash = path(u"trash"_s);
    // mkpath creates home as a parent of Downloads and Desktop, so home needs no entry of its own.
    for (const QString& folder : {places.downloads, places.desktop, places.systemApplications, path(u"tmp"_s),
                                  path(u"media"_s), trash})
        QDir().mkpath(folder);
}

void writeFile(const QString& path, const QByteArray& content)
{
    // Parent folders are made first, so a file can be written at any depth of a fresh tree.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // ASSERT_TRUE returns only from this void helper: a failed open skips the write and marks the
    // test failed, but the caller carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array, which the polling checks treat as not
    // yet written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBundle(const QString& path, const BundleContents& contents)
{
    // The information file is a JSON object with identifier, shortVersion and buildNumber as
    // strings; the spoiler test expects anything but an object to make the bundle unreadable.
    writeFile(AppBundle::infoFilePathIn(path),
              (u"{\"identifier\": \""_s + contents.identifier + u"\", \"shortVersion\": \""_s + contents.version
               + u"\", \"buildNumber\": \""_s + contents.build + u"\"}\n"_s)
                  .toUtf8());
    const QString program = AppBundle::executablePathIn(path);
    writeFile(program, contents.program);
    // All three execute bits are added to the existing permissions, since a bundle whose program
    // is not executable is read as unreadable.
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    writeFile(path + u"/share/parlo/words.txt"_s, "パルロ\n");
    // A relative link that stays inside the bundle, so every written bundle shows that internal
    // links are accepted.
    QFile::link(u"parlo/words.txt"_s, path + u"/share/words"_s);
}

TestFileManager::TestFileManager(QString trashFolder)
    : trashFolder_(std::move(trashFolder))
{
}

bool TestFileManager::isWritableFolder(const QString& path) const
{
    // A listed folder gets its stored answer; any other path is checked by the base class on the
    // real disk.
    if (const auto found = writable.find(path); found != writable.end())
        return found->second;
    return BundleFileManager::isWritableFolder(path);
}

core::Expected<void, QString> TestFileManager::createFolder(const QString& path, bool withParents)
{
    if (failing.contains(Operation::createFolder))
        return core::unexpected(u"folder refused"_s);
    return BundleFileManager::createFolder(path, withParents);
}

core::Expected<void, QString> TestFileManager::copyTree(const QString& source, const QString& destination)
{
    if (failing.contains(Operation::copyTree))
        return core::unexpected(u"copy refused"_s);
    auto copied = BundleFileManager::copyTree(source, destination);
    if (copied && afterCopy)
        afterCopy(destination);
    return copied;
}

core::Expected<void, QString> TestFileManager::move(const QString& source, const QString& destination)
{
    // Even while moves are set to fail, moves whose source path starts with the trash folder still
    // go through.
    if (failing.contains(Operation::move) && !source.startsWith(trashFolder_))
        return core::unexpected(u"move refused"_s);
    return BundleFileManager::move(source, destination);
}

core::Expected<QString, QString> TestFileManager::moveToTrash(const QString& path)
{
    if (failing.contains(Operation::moveToTrash))
        return core::unexpected(u"trash refused"_s);
    // The number of earlier trashed paths prefixes the name, so two folders with the same name
    // become 0-name and 1-name without clashing.
    const QString inTrash = trashFolder_ + u'/' + QString::number(trashed.size()) + u'-' + QFileInfo(path).fileName();
    if (auto moved = BundleFileManager::move(path, inTrash); !moved)
        return core::unexpected(moved.error());
    // The original path is recorded only after the move succeeded.
    trashed.append(path);
    return inTrash;
}

void TestFileManager::restoreFromTrash(const QString& trashedPath, const QString& destination)
{
    // The move's result is ignored; restoring reports nothing to the caller.
    BundleFileManager::move(trashedPath, destination);
}

int ScriptedPresenter::ask(const MoveAlert& alert)
{
    alerts.push_back(alert);
    // Without a scripted answer the alert is still recorded, the test fails without stopping, and
    // -1 is returned.
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected alert: " << alert.message.toStdString();
        return -1;
    }
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

QStringList stagingFolders(const QString& folder)
{
    // Hidden and system entries are included, so a leftover staging entry is found whatever its
    // kind.
    return QDir(folder).entryList({ApplicationsFolderInstaller::stagingPrefix + u'*'},
                                  QDir::AllEntries | QDir::Hidden | QDir::System);
}

} // namespace parlo::test
