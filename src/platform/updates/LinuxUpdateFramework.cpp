/*
 * Reports that no update framework exists and hands out an updater that refuses to start, giving
 * the same reason text that status() carries. Every other updater call does nothing or answers
 * false. observe returns an empty observation whose destruction calls nothing, so no change notice
 * is ever delivered.
 */
#include "platform/updates/LinuxUpdateFramework.h"

namespace parlo::platform {

namespace {

const QString unavailableReason = QStringLiteral(
    "this Linux build has no update framework; automatic updates are not available in this build");

class UnavailableUpdater final : public Updater {
public:
    core::Expected<void, UpdateError> start() override
    {
        // Domain other with code 0 and no wrapped error: the failure matches none of the
        // framework's or Parlo's own codes.
        return core::unexpected(UpdateError{UpdateError::Domain::other, 0, unavailableReason, std::nullopt});
    }
    bool canCheckForUpdates() const override { return false; }
    bool automaticallyChecksForUpdates() const override { return false; }
    void setAutomaticallyChecksForUpdates(bool) override { }
    bool automaticallyDownloadsUpdates() const override { return false; }
    void setAutomaticallyDownloadsUpdates(bool) override { }
    void setSendsSystemProfile(bool) override { }
    void checkForUpdates() override { }
    UpdaterObservation observe(Property, std::function<void()>) override { return {}; }
};

} // namespace

UpdateFrameworkStatus LinuxUpdateFramework::status() const
{
    return {false, unavailableReason};
}

std::unique_ptr<Updater> LinuxUpdateFramework::makeUpdater(UpdaterDelegate&)
{
    return std::make_unique<UnavailableUpdater>();
}

} // namespace parlo::platform
