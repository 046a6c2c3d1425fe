#pragma once

#include "core/JsonValue.h"

#include <QUrl>

#include <optional>

namespace parlo {

// The maker's support page named by the information file ("supportURL"), when it is an
// https address to a public host (the rules of the update feed's address). A build
// configured without one has no support page: its menu item and link are left out.
std::optional<QUrl> supportPage(const core::JsonObject& info);

} // namespace parlo
