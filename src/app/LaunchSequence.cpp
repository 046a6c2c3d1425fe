#include "app/LaunchSequence.h"

#include "app/Logging.h"

namespace parlo::app {

std::optional<LaunchStep> LaunchSequence::run()
{
    for (int i = 0; i < launchStepCount; ++i) {
        // A copy: a step may replace its own slot.
        const Step step = steps_[std::size_t(i)];
        if (!step)
            continue;
        qCDebug(appLog, "launch step %d", i);
        if (step() == LaunchFlow::stop) {
            qCDebug(appLog, "launch stopped at step %d", i);
            return LaunchStep(i);
        }
    }
    return std::nullopt;
}

} // namespace parlo::app
