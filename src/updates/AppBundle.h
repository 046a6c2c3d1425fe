#pragma once

#include "core/JsonValue.h"

#include <QString>

#include <optional>

// Parlo's installed folder ("bundle"): the folder holding bin/parlo and its data, with
// the information file the build writes beside bin/. The file is a JSON object of text
// values (and the two Boolean update flags):
//
//   {"identifier": "local.brenlow.Parlo", "shortVersion": "1.4", "buildNumber": "27",
//    "updateFeedURL": "https://…", "updatePublicKey": "<base64>",
//    "updateRequiresSignedFeed": true, "updateVerifiesBeforeExtraction": true}
//
// The update entries are present only in builds configured for updates, and
// "supportURL" (the maker's support page) only in builds configured with one.
namespace parlo::AppBundle {

inline const QString infoFileName = QStringLiteral("parlo-info.json");
inline const QString executableRelativePath = QStringLiteral("bin/parlo");
// The identifier to assume when the running folder has no information file.
inline const QString defaultIdentifier = QStringLiteral("local.brenlow.Parlo");

namespace InfoKey {
inline const QString identifier = QStringLiteral("identifier");
inline const QString shortVersion = QStringLiteral("shortVersion");
inline const QString buildNumber = QStringLiteral("buildNumber");
inline const QString updateFeedURL = QStringLiteral("updateFeedURL");
inline const QString updatePublicKey = QStringLiteral("updatePublicKey");
inline const QString updateRequiresSignedFeed = QStringLiteral("updateRequiresSignedFeed");
inline const QString updateVerifiesBeforeExtraction = QStringLiteral("updateVerifiesBeforeExtraction");
inline const QString supportURL = QStringLiteral("supportURL");
} // namespace InfoKey

// The folder an executable is installed in: the parent of the folder holding it. Text
// only, as given (not normalised).
QString bundlePathFor(const QString& executablePath);
QString executablePathIn(const QString& bundlePath);
QString infoFilePathIn(const QString& bundlePath);

// The running program's folder (from the executable's path the system reports).
QString runningBundlePath();

// Whether `executablePath` is bin/parlo of a folder that holds an information file: a
// program started anywhere else is a bare executable.
bool isBundleExecutable(const QString& executablePath);

// Whether the folder can stand for an installed Parlo of its own: a real folder (not a
// link), an executable bin/parlo that is a regular file, and no symbolic link inside
// that leads out of it. Reads the whole tree.
bool isSelfContained(const QString& bundlePath);

// The information file of the folder: nothing when it is missing, too large, not JSON
// or not an object.
std::optional<core::JsonObject> readInfo(const QString& bundlePath);
// The running folder's information, read afresh; empty when there is none.
core::JsonObject runningInfo();

} // namespace parlo::AppBundle
