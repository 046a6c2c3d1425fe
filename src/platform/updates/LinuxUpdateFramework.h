#pragma once

#include "platform/updates/UpdateFramework.h"

namespace parlo::platform {

// No update framework is built into the Linux build: there is no signed feed reader,
// installer or relaunch helper. This backend says so; its updater never starts, so
// Parlo runs without automatic updates and shows its "not configured" line.
class LinuxUpdateFramework final : public UpdateFramework {
public:
    UpdateFrameworkStatus status() const override;
    std::unique_ptr<Updater> makeUpdater(UpdaterDelegate& delegate) override;
};

} // namespace parlo::platform
