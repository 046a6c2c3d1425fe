/*
 * Copies the running folder into an applications folder through a staging folder beside the
 * destination. install creates the parent folder and a uniquely named staging folder, then copies
 * into it. It compares the copy's manifest with the requirement from ownRequirement, sends any
 * existing destination to the trash and moves the copy into place. Every failure removes the
 * staging folder and returns a Failure whose kind picks the message. All file work goes through
 * BundleFileManager.
 */
#include "updates/ApplicationsFolderInstaller.h"

#include <QFileInfo>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace parlo::ApplicationsFolderInstaller {

namespace {

core::Unexpected<Failure> failure(Failure::Kind kind, QString text)
{
    return core::unexpected(Failure{kind, std::move(text)});
}

// Verification never fails open: without a reference, or when the copy cannot be read
// whole, the copy is refused.
bool matchesRequirement(const QString& staged, const std::optional<BundleManifest>& requirement)
{
    // No requirement means the running folder's manifest could not be read, so the copy is
    // refused.
    if (!requirement)
        return false;
    const auto manifest = BundleManifest::of(staged);
    return manifest && *manifest == *requirement;
}

} // namespace

QString Failure::message() const
{
    switch (kind) {
    case Kind::copy:
        return u"コピーできませんでした（"_s + text + u"）。"_s;
    case Kind::replace:
        return u"アプリケーションフォルダの Parlo を置き換えられませんでした（"_s + text + u"）。"_s;
    case Kind::signature:
        // A signature failure carries no system text, so its fixed message is returned after the
        // switch.
        break;
    }
    return QStringLiteral("コピーしたアプリの署名を確認できなかったため、移動をやめました。");
}

std::optional<BundleManifest> ownRequirement(const QString& runningBundlePath)
{
    auto manifest = BundleManifest::of(runningBundlePath);
    if (!manifest)
        return std::nullopt;
    return std::move(*manifest);
}

core::Expected<QString, Failure> install(const QString& source, const QString& destination, bool replacing,
                                         const std::optional<BundleManifest>& requirement, BundleFileManager& files)
{
    const QString parent = QFileInfo(destination).path();
    // Staging sits in the destination's parent under a fresh name, for example ".parlo-move-"
    // followed by an upper-case UUID, so the staging folder and the destination share one parent.
    const QString staging = parent + u'/' + stagingPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (auto made = files.createFolder(parent, true); !made)
        return failure(Failure::Kind::copy, made.error());
    if (auto made = files.createFolder(staging, false); !made)
        return failure(Failure::Kind::copy, made.error());

    // The staged copy takes the destination's name: destination /opt/Parlo stages as
    // /opt/.parlo-move-<id>/Parlo.
    const QString staged = staging + u'/' + QFileInfo(destination).fileName();
    if (auto copied = files.copyTree(source, staged); !copied) {
        files.removeTree(staging);
        return failure(Failure::Kind::copy, copied.error());
    }
    if (!matchesRequirement(staged, requirement)) {
        files.removeTree(staging);
        return failure(Failure::Kind::signature, {});
    }

    // Holds where the old copy went in the trash, so it can be put back if the final move fails.
    std::optional<QString> trashedOld;
    if (files.exists(destination)) {
        if (!replacing) {
            files.removeTree(staging);
            return failure(Failure::Kind::replace, occupiedText);
        }
        auto trashed = files.moveToTrash(destination);
        if (!trashed) {
            files.removeTree(staging);
            return failure(Failure::Kind::replace, trashed.error());
        }
        trashedOld = *trashed;
    }

    if (auto moved = files.move(staged, destination); !moved) {
        // An empty trash path gives nothing to restore from, so the restore is skipped.
        if (trashedOld && !trashedOld->isEmpty())
            files.restoreFromTrash(*trashedOld, destination);
        files.removeTree(staging);
        return failure(Failure::Kind::replace, moved.error());
    }
    // After a successful move the staging folder is left empty and is removed as well.
    files.removeTree(staging);
    return destination;
}

} // namespace parlo::ApplicationsFolderInstaller
