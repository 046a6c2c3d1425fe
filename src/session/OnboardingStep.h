#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace parlo::platform {
class SettingsStore;
}

namespace parlo {

// The pages of the first-run guide, in the order it shows them, and the gate that
// decides at launch whether the guide is due.
enum class OnboardingStep {
    welcome,
    microphone,
    accessibility,
    tryIt,
};

namespace Onboarding {

// The guide's state across launches (integers; absent or ≤ 0 counts as not set).
inline constexpr const char* completedVersionKey = "onboardingCompletedVersion";
inline constexpr const char* pendingVersionKey = "onboardingPendingVersion";

// The keys the update checks keep in the settings; they count as signs of earlier use.
inline constexpr const char* updatesLaunchedBeforeKey = "updatesLaunchedBefore";
inline constexpr const char* updatesLastCheckTimeKey = "updatesLastCheckTime";
inline constexpr const char* updatesAutomaticChecksKey = "updatesAutomaticChecks";

} // namespace Onboarding

inline constexpr std::array<OnboardingStep, 4> allOnboardingSteps{
    OnboardingStep::welcome, OnboardingStep::microphone, OnboardingStep::accessibility, OnboardingStep::tryIt};

QString rawValue(OnboardingStep step);
std::optional<OnboardingStep> onboardingStepFromRawValue(const QString& raw);

// The step's heading.
QString title(OnboardingStep step);

// The steps the guide walks through; every count and position shown comes from here.
inline constexpr std::array<OnboardingStep, 4> guideSteps = allOnboardingSteps;

// "全4手順中2番目" for index 1 of 4 (the index is zero-based, shown one-based).
QString positionPhrase(qsizetype index, qsizetype count);
// The step's title and its position in brackets, read out when the step changes.
QString announcement(OnboardingStep step, qsizetype index, qsizetype count);

// The settings keys whose presence shows that Parlo was used before, in probe order.
QStringList priorSettingsKeys();
// Whether any of those keys holds a value of any type. Reads only; call it before the
// model loads (and migrates) settings.
bool hasPriorSettings(const platform::SettingsStore& store);

// Whether to present the guide at this launch. A fresh installation gets it and is
// marked pending until the guide closes; one with settings of earlier use is marked
// completed instead. A completed guide also drops a stale pending mark, which would
// otherwise keep the microphone request deferred for good.
bool shouldPresentGuide(platform::SettingsStore& store, bool hadPriorSettings);

// Whether the guide is pending (and not completed): the model then leaves the
// microphone request to the guide.
bool isGuidePending(const platform::SettingsStore& store);

// Records the guide as completed; run whenever the guide window closes.
void markGuideCompleted(platform::SettingsStore& store);

} // namespace parlo
