#pragma once

#include "core/JsonValue.h"

#include <QString>

#include <optional>

namespace parlo {

// Which program an installed folder holds, from its information file. A field is
// present only when its key holds text; any other value counts as absent.
struct AppBundleIdentity {
    std::optional<QString> bundleID; // "identifier"
    std::optional<QString> version; // "shortVersion"
    std::optional<QString> build; // "buildNumber"

    bool operator==(const AppBundleIdentity&) const = default;

    static AppBundleIdentity fromInfoDictionary(const core::JsonObject& info);
    // Nothing when the folder's information file cannot be read or is not an object.
    static std::optional<AppBundleIdentity> fromBundle(const QString& bundlePath);
    // The running program's identity, read afresh.
    static AppBundleIdentity running();

    // Shown in alerts: "バージョン 1.4（ビルド 27）"; "不明" for a missing version, and no
    // build part without a build.
    QString versionText() const;
    // Stored as the postponed version: "1.4-27", with "?" for a missing part.
    QString versionKey() const;
};

} // namespace parlo
