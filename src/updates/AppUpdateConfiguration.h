#pragma once

#include "core/JsonValue.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace parlo {

// A usable, safe update configuration from the information file of the running
// folder; without one, updates stay off for the run.
struct AppUpdateConfiguration {
    QUrl feedURL; // already passed validatedFeedURL
    QString publicKey; // the feed-signing key as written: base64 of exactly 32 bytes

    bool operator==(const AppUpdateConfiguration&) const = default;

    // Needs, in this order: the feed address as text that passes validatedFeedURL, the
    // key as strict base64 (no line breaks or spaces) of 32 bytes, and both safety flags
    // (signed feed, verification before extraction) as Booleans set to true.
    static std::optional<AppUpdateConfiguration> fromInfoDictionary(const core::JsonObject& info);

    // The address rules for the feed and for a found update's download address: https
    // on port 443 to a public-looking host name, nothing around it, no user, password,
    // query or fragment, and no reserved or example domain. Text with white space at
    // either end is refused, not trimmed.
    static std::optional<QUrl> validatedFeedURL(const QString& text);
};

} // namespace parlo
