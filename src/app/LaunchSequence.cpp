#include "app/LaunchSequence.h"

namespace parlo::app {

std::optional<LaunchStep> LaunchSequence::run()
{
    for (int i = 0; i < launchStepCount; ++i) {
        // A copy: a step may replace its own slot.
        const Step step = steps_[std::size_t(i)];
        if (step && step() == LaunchFlow::stop)
            return LaunchStep(i);
    }
    return std::nullopt;
}

} // namespace parlo::app
