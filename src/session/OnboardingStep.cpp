/*
 * Converts guide steps to their stored raw names, their Japanese headings and their spoken
 * position text, and keeps the launch gate for the guide. The gate works on two integer keys in
 * the SettingsStore. shouldPresentGuide sets the pending key, clears it, or marks completion.
 * isGuidePending reads both keys. markGuideCompleted sets completed and drops pending. The caller
 * reads hasPriorSettings first and passes its answer into shouldPresentGuide.
 */
#include "session/OnboardingStep.h"

#include "core/RawValues.h"
#include "platform/settings/SettingsStore.h"

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

bool isSet(const platform::SettingsStore& store, const char* name)
{
    // The value is compared with zero, so any positive version number counts as set, not only 1.
    return store.integerValue(key(name)) > 0;
}

} // namespace

QString rawValue(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::welcome:
        return QStringLiteral("welcome");
    case OnboardingStep::microphone:
        return QStringLiteral("microphone");
    case OnboardingStep::accessibility:
        return QStringLiteral("accessibility");
    case OnboardingStep::tryIt:
        return QStringLiteral("tryIt");
    }
    // Reached only by a value outside the four enumerators, which then yields an empty string.
    return {};
}

std::optional<OnboardingStep> onboardingStepFromRawValue(const QString& raw)
{
    return core::fromRawValue(allOnboardingSteps, raw);
}

QString title(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::welcome:
        return QStringLiteral("Parlo へようこそ");
    case OnboardingStep::microphone:
        return QStringLiteral("マイクの許可");
    case OnboardingStep::accessibility:
        return QStringLiteral("文字入力の許可（アクセシビリティ）");
    case OnboardingStep::tryIt:
        return QStringLiteral("試してみる");
    }
    return {};
}

QString positionPhrase(qsizetype index, qsizetype count)
{
    // For index 3 of count 4 this gives 全4手順中4番目; index + 1 turns the zero-based index into the
    // position shown.
    return u"全"_s + QString::number(count) + u"手順中"_s + QString::number(index + 1) + u"番目"_s;
}

QString announcement(OnboardingStep step, qsizetype index, qsizetype count)
{
    // Pure concatenation: the title, then the position phrase inside full-width brackets.
    return title(step) + u"（"_s + positionPhrase(index, count) + u"）"_s;
}

QStringList priorSettingsKeys()
{
    return {
        QStringLiteral("dictionaryPacks"),
        QStringLiteral("dictionary"),
        QStringLiteral("recognitionModel"),
        QStringLiteral("shortcut"),
        QStringLiteral("recordingMode"),
        QStringLiteral("autoPaste"),
        QStringLiteral("polishStyle"),
        QStringLiteral("contextMode"),
        QStringLiteral("translateShortcut"),
        QStringLiteral("translationHistory"),
        QStringLiteral("inputDeviceUID"),
        QStringLiteral("livePreview"),
        QStringLiteral("hudShowsText"),
        QStringLiteral("cleanStyleUsesAI"),
        QStringLiteral("boostsQuietInput"),
        QStringLiteral("whisperUsesGPU"),
        QStringLiteral("appearance"),
        QStringLiteral("auxiliaryPresentation"),
        QStringLiteral("whisperBuild"),
        key(Onboarding::updatesLaunchedBeforeKey),
        key(Onboarding::updatesLastCheckTimeKey),
        key(Onboarding::updatesAutomaticChecksKey),
    };
}

bool hasPriorSettings(const platform::SettingsStore& store)
{
    // The loop stops at the first key found, so the order of priorSettingsKeys changes only how
    // many lookups run, not the answer.
    for (const QString& name : priorSettingsKeys()) {
        if (store.contains(name))
            return true;
    }
    return false;
}

bool shouldPresentGuide(platform::SettingsStore& store, bool hadPriorSettings)
{
    // Completion wins over everything else. A leftover pending mark is removed only when it is
    // present, so a store without one is not written to.
    if (isSet(store, Onboarding::completedVersionKey)) {
        if (store.contains(key(Onboarding::pendingVersionKey)))
            store.remove(key(Onboarding::pendingVersionKey));
        return false;
    }
    // A guide scheduled once stays due until it is closed, although the first run has
    // meanwhile created settings of its own.
    if (!isSet(store, Onboarding::pendingVersionKey) && hadPriorSettings) {
        // Earlier use with no pending mark: the guide is skipped and recorded as completed, so
        // later launches take the first branch.
        markGuideCompleted(store);
        return false;
    }
    // A fresh installation, or a guide still pending from an earlier launch: pending is written as
    // 1 again and the guide shows.
    store.set(key(Onboarding::pendingVersionKey), 1);
    return true;
}

bool isGuidePending(const platform::SettingsStore& store)
{
    return isSet(store, Onboarding::pendingVersionKey) && !isSet(store, Onboarding::completedVersionKey);
}

void markGuideCompleted(platform::SettingsStore& store)
{
    // Completed is set before pending is removed. Since isGuidePending needs pending set and
    // completed unset, it already reads false after the first write.
    store.set(key(Onboarding::completedVersionKey), 1);
    store.remove(key(Onboarding::pendingVersionKey));
}

} // namespace parlo
