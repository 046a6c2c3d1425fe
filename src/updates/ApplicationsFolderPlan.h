#pragma once

#include "updates/AppBundleIdentity.h"
#include "updates/ApplicationsFolderLocation.h"

#include <QString>

#include <optional>
#include <vector>

namespace parlo {
class BundleFileManager;
namespace platform {
class RunningApplications;
}
} // namespace parlo

// What already sits in the applications folders, and what a move should do about it.
namespace parlo::ApplicationsFolderPolicy {

// What was found at an install path.
struct Existing {
    enum class Kind { app, unreadable };

    Kind kind = Kind::unreadable;
    AppBundleIdentity identity; // only for `app`
    bool isRunning = false; // only for `app`

    static Existing app(AppBundleIdentity identity, bool isRunning) { return {Kind::app, std::move(identity), isRunning}; }
    static Existing unreadable() { return {}; }

    bool operator==(const Existing&) const = default;
};

struct Installed {
    QString path; // the applications folder + "/" + bundleName, not normalised
    Existing existing;
    bool replaceable = false; // this user may write to the containing applications folder

    bool operator==(const Installed&) const = default;
};

struct Plan {
    enum class Kind {
        copy, // nothing of ours is installed: copy the running folder to `path`
        replaceAfterConfirming, // an older or different copy of ours may be replaced; ask first
        openExisting, // the same version and build is already there: open it
        openNewer, // a newer copy is there: offer to open it instead
        sameLocation, // the user's own copy already lies in an applications folder
        refuseRunning, // a copy of ours there is running
        refuseOtherApp, // something that is not ours occupies the destination
        refuseNotReplaceable, // copies of ours are there, but none may be replaced by this user
    };

    Kind kind = Kind::copy;
    QString path;
    std::optional<AppBundleIdentity> installed; // replaceAfterConfirming, openNewer, refuseNotReplaceable

    bool operator==(const Plan&) const = default;
};

// Whether `candidate` is newer than `reference`: by whole-number builds when both read
// as such and differ, else by versions compared with digit runs as numbers (1.10 is
// newer than 1.9); without both versions, not newer.
bool isNewer(const AppBundleIdentity& candidate, const AppBundleIdentity& reference);

QString installPathIn(const QString& applicationsFolder);

// What is at the install path of `applicationsFolder`; nothing when nothing is there. A
// copy counts as an app only when its information file reads and the folder is
// self-contained (see AppBundle::isSelfContained); anything else is unreadable.
std::optional<Installed> inspect(const QString& applicationsFolder, const BundleFileManager& files,
                                 const platform::RunningApplications& running);
// The system applications folder's copy, then the user's, those that exist.
std::vector<Installed> installedCopies(const Places& places, const BundleFileManager& files,
                                       const platform::RunningApplications& running);

// The decision. `canWriteSystemApplications`: the system applications folder is
// writable for this user. Pure.
Plan plan(const Location& location, const AppBundleIdentity& running, bool canWriteSystemApplications,
          const std::vector<Installed>& installed);

} // namespace parlo::ApplicationsFolderPolicy
