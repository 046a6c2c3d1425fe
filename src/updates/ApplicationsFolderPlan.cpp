/*
 * Decides what the move does. installedCopies inspects the Parlo folder in the system applications
 * folder and then in the user's, recording each one's identity, whether it runs and whether it is
 * replaceable. plan returns sameLocation when the placed path already lies in an applications
 * folder. Otherwise plan checks the copies with the running bundle identifier in priority order,
 * or copies into the writable applications folder. The copy is refused when something else already
 * sits at that path. isNewer compares numeric builds first and then versions, with digit runs read
 * as numbers.
 */
#include "updates/ApplicationsFolderPlan.h"

#include "platform/desktop/RunningApplications.h"
#include "updates/AppBundle.h"
#include "updates/BundleFileManager.h"

#include <QFileInfo>

namespace parlo::ApplicationsFolderPolicy {

namespace {

// A build that reads as a whole number, as isNewer wants it.
std::optional<std::int64_t> numericBuild(const AppBundleIdentity& identity)
{
    // A missing or empty build yields no number, so isNewer falls back to the versions.
    if (!identity.build || identity.build->isEmpty())
        return std::nullopt;
    return parseSignedDecimal(*identity.build);
}

// Compares two digit runs by value (leading zeros do not count).
int compareDigitRuns(QStringView a, QStringView b)
{
    // Leading zeros are stripped, keeping at least one digit: "007" becomes "7" and "000" becomes
    // "0".
    while (a.size() > 1 && a.front() == u'0')
        a = a.sliced(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.sliced(1);
    // After stripping, the longer run is the larger number: "10" against "9" gives 1.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Runs of equal length compare the same way by characters as by value. Callers use only the
    // sign.
    return a.compare(b);
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Like a numeric string comparison: digit runs compare as numbers, everything else by
// UTF-16 unit, without locale.
int compareNumerically(QStringView a, QStringView b)
{
    // Example: "1.10" against "1.9". The '1' and '.' characters match, then the runs "10" and "9"
    // give 1, so 1.10 counts as newer.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && isAsciiDigit(a[i]))
                ++i;
            while (j < b.size() && isAsciiDigit(b[j]))
                ++j;
            if (const int order = compareDigitRuns(a.sliced(startA, i - startA), b.sliced(startB, j - startB)))
                return order;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // When one string is a prefix of the other, the shorter is smaller: "1.2" against "1.2.1"
    // gives -1.
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

bool isRunningFrom(const QString& bundlePath, const platform::RunningApplications& running)
{
    // The canonical path is empty when nothing exists at the path. This process is skipped, since
    // it may itself be running from this folder.
    const QString canonical = QFileInfo(bundlePath).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    const QString executable = AppBundle::executablePathIn(canonical);
    const qint64 self = running.currentProcessId();
    for (const platform::RunningProcess& process : running.processes())
        if (process.processId != self && process.executablePath == executable)
            return true;
    return false;
}

// Each Ours points into the installed vector and is valid only while that vector lives, which
// holds within plan.
struct Ours {
    const Installed* installed;
    const AppBundleIdentity& identity() const { return installed->existing.identity; }
};

std::vector<Ours> oursAmong(const std::vector<Installed>& installed, const AppBundleIdentity& running)
{
    std::vector<Ours> ours;
    // Without a running bundle identifier nothing matches, and plan goes on to the copy or
    // refuseOtherApp path.
    if (!running.bundleID)
        return ours;
    for (const Installed& copy : installed)
        if (copy.existing.kind == Existing::Kind::app && copy.existing.identity.bundleID == running.bundleID)
            ours.push_back({&copy});
    return ours;
}

Plan planAmongOurs(const std::vector<Ours>& ours, const AppBundleIdentity& running)
{
    // The priority order is: a running copy, then one with the same version and build, then the
    // newest strictly newer copy, then the first replaceable copy, else a refusal.
    for (const Ours& copy : ours)
        if (copy.installed->existing.isRunning)
            return {Plan::Kind::refuseRunning, copy.installed->path, std::nullopt};
    for (const Ours& copy : ours)
        if (copy.identity().version == running.version && copy.identity().build == running.build)
            return {Plan::Kind::openExisting, copy.installed->path, std::nullopt};
    const Ours* newest = nullptr;
    // Example: with copies at builds 12 and 15 and the running build 10, both are newer and 15 is
    // kept.
    for (const Ours& copy : ours)
        if (isNewer(copy.identity(), running) && (!newest || isNewer(copy.identity(), newest->identity())))
            newest = &copy;
    if (newest)
        return {Plan::Kind::openNewer, newest->installed->path, newest->identity()};
    for (const Ours& copy : ours)
        if (copy.installed->replaceable)
            return {Plan::Kind::replaceAfterConfirming, copy.installed->path, copy.identity()};
    // ours is never empty here, because plan calls this only when it is not, so front() has an
    // element.
    return {Plan::Kind::refuseNotReplaceable, ours.front().installed->path, ours.front().identity()};
}

} // namespace

bool isNewer(const AppBundleIdentity& candidate, const AppBundleIdentity& reference)
{
    const auto candidateBuild = numericBuild(candidate);
    const auto referenceBuild = numericBuild(reference);
    // Builds decide only when both are numeric and differ. Equal or missing builds fall back to
    // the versions, and a missing version never counts as newer.
    if (candidateBuild && referenceBuild && *candidateBuild != *referenceBuild)
        return *candidateBuild > *referenceBuild;
    if (!candidate.version || !reference.version)
        return false;
    return compareNumerically(*candidate.version, *reference.version) > 0;
}

QString installPathIn(const QString& applicationsFolder)
{
    // For example, "/opt" gives "/opt/Parlo".
    return applicationsFolder + u'/' + bundleName;
}

std::optional<Installed> inspect(const QString& applicationsFolder, const BundleFileManager& files,
                                 const platform::RunningApplications& running)
{
    const QString path = installPathIn(applicationsFolder);
    if (!files.exists(path))
        return std::nullopt;
    // A copy counts as replaceable when its parent folder is writable.
    const bool replaceable = files.isWritableFolder(applicationsFolder);
    const auto identity = AppBundleIdentity::fromBundle(path);
    // An unreadable or non-self-contained item is still listed with its path, so plan can refuse
    // to overwrite it.
    if (!identity || !AppBundle::isSelfContained(path))
        return Installed{path, Existing::unreadable(), replaceable};
    return Installed{path, Existing::app(*identity, isRunningFrom(path, running)), replaceable};
}

std::vector<Installed> installedCopies(const Places& places, const BundleFileManager& files,
                                       const platform::RunningApplications& running)
{
    std::vector<Installed> copies;
    // System first, then user. This order decides which copy front() and the first-replaceable
    // search in planAmongOurs pick.
    for (const QString& folder : {places.systemApplications, places.userApplications()})
        if (auto copy = inspect(folder, files, running))
            copies.push_back(std::move(*copy));
    return copies;
}

Plan plan(const Location& location, const AppBundleIdentity& running, bool canWriteSystemApplications,
          const std::vector<Installed>& installed)
{
    const std::optional<QString> source = location.placedPath();
    // A translocated location whose original is unknown has no source, so this check is skipped.
    if (source && isInApplicationsFolder(*source, location.places))
        return {Plan::Kind::sameLocation, normalizedPath(*source), std::nullopt};
    const std::vector<Ours> ours = oursAmong(installed, running);
    if (!ours.empty())
        return planAmongOurs(ours, running);
    const QString folder = canWriteSystemApplications ? location.places.systemApplications
                                                      : location.places.userApplications();
    const QString destination = installPathIn(folder);
    // Any item at the destination that is not ours blocks the copy, for example an unreadable
    // folder or a different bundle identifier at ~/Applications/Parlo.
    for (const Installed& copy : installed)
        if (normalizedPath(copy.path) == normalizedPath(destination))
            return {Plan::Kind::refuseOtherApp, destination, std::nullopt};
    return {Plan::Kind::copy, destination, std::nullopt};
}

} // namespace parlo::ApplicationsFolderPolicy
