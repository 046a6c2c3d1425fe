#pragma once

#include "core/Expected.h"
#include "updates/BundleFileManager.h"
#include "updates/BundleManifest.h"

#include <QString>

#include <optional>

// Puts a copy of the running folder into an applications folder without ever leaving a
// half-copied Parlo at the destination: the copy goes into a hidden staging folder
// beside the destination, is compared item by item with the running folder, and only
// then is moved into place. A replaced copy goes to the trash first and comes back if
// the final move fails.
namespace parlo::ApplicationsFolderInstaller {

struct Failure {
    enum class Kind {
        copy, // a folder could not be made, or the copy into the staging folder failed
        replace, // the destination is occupied, or could not be trashed, or the final move failed
        signature, // the copy could not be compared with the running folder, or differs
    };

    Kind kind = Kind::copy;
    QString text; // the system's description of the failure, or the fixed occupied text

    QString message() const;
    bool operator==(const Failure&) const = default;
};

inline const QString stagingPrefix = QStringLiteral(".parlo-move-");
inline const QString occupiedText = QStringLiteral("移動先に同じ名前の項目があります。");

// What a copy must equal: the manifest of the running folder, read now. Nothing when it
// cannot be read; then no copy is ever accepted.
std::optional<BundleManifest> ownRequirement(const QString& runningBundlePath);

// Copies `source` to `destination` (replacing what is there only with `replacing`) and
// returns the destination. Synchronous. The staging folder is removed on every exit.
core::Expected<QString, Failure> install(const QString& source, const QString& destination, bool replacing,
                                         const std::optional<BundleManifest>& requirement, BundleFileManager& files);

} // namespace parlo::ApplicationsFolderInstaller
