/*
 * Tests the onboarding guide's steps and the first-run gate that decides whether to show it, plus
 * the order of voice phases. It covers raw values that round-trip, titles and position texts, the
 * settings keys that reveal earlier use, each gate decision together with the exact writes it
 * makes to an in-memory store, and which phases can be aborted.
 */
#include "session/OnboardingStep.h"
#include "platform/settings/InMemorySettingsStore.h"
#include "session/VoicePhase.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using platform::InMemorySettingsStore;
using platform::SettingValue;

namespace {

TEST(OnboardingSteps, OrderTitlesAndAnnouncements)
{
    QStringList raw;
    QStringList titles;
    // guideSteps fixes the order of both lists, and every raw value must map back to its step.
    for (OnboardingStep step : guideSteps) {
        raw << rawValue(step);
        titles << title(step);
        EXPECT_EQ(onboardingStepFromRawValue(rawValue(step)), step);
    }
    EXPECT_EQ(raw, (QStringList{u"welcome"_s, u"microphone"_s, u"accessibility"_s, u"tryIt"_s}));
    EXPECT_EQ(titles, (QStringList{u"Parlo へようこそ"_s, u"マイクの許可"_s, u"文字入力の許可（アクセシビリティ）"_s,
                          u"試してみる"_s}));
    // The lookup is case-sensitive: "TryIt" is not "tryIt".
    EXPECT_EQ(onboardingStepFromRawValue(u"TryIt"_s), std::nullopt);
    // The position is zero-based: index 0 of 4 reads as the first of four.
    EXPECT_EQ(positionPhrase(0, 4), u"全4手順中1番目"_s);
    EXPECT_EQ(announcement(OnboardingStep::microphone, 1, 4), u"マイクの許可（全4手順中2番目）"_s);
}

TEST(FirstRunGate, PriorSettingsProbe)
{
    EXPECT_FALSE(hasPriorSettings(InMemorySettingsStore{}));
    // The gate's own pending mark and an unlisted key do not count as earlier use.
    EXPECT_FALSE(hasPriorSettings(InMemorySettingsStore{{u"onboardingPendingVersion"_s, 1}, {u"screenGlow"_s, "off"}}));
    const QStringList keys = priorSettingsKeys();
    // The count and two positions are pinned, so adding or reordering a key means updating this
    // test.
    ASSERT_EQ(keys.size(), 22);
    EXPECT_EQ(keys.first(), u"dictionaryPacks"_s);
    EXPECT_EQ(keys.at(18), u"whisperBuild"_s);
    // Any stored value of any type counts, an empty text and false included.
    const std::vector<SettingValue> values{u""_s, false, 0, 0.0, QByteArray(), platform::SettingArray{}};
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Each key gets one of six values in turn (key i takes value i mod 6), so every type is
        // tried across the keys.
        InMemorySettingsStore store{{keys[i], values[std::size_t(i) % values.size()]}};
        EXPECT_TRUE(hasPriorSettings(store)) << keys[i].toStdString();
    }
}

// One gate case: the stored completed and pending versions, whether earlier settings exist, and
// the expected decision and writes.
struct GateRow {
    const char* name;
    std::optional<std::int64_t> completed;
    std::optional<std::int64_t> pending;
    bool hadPriorSettings;
    bool presents;
    std::vector<InMemorySettingsStore::Write> writes;
};

TEST(FirstRunGate, Decisions)
{
    const QString completedKey = u"onboardingCompletedVersion"_s;
    const QString pendingKey = u"onboardingPendingVersion"_s;
    const InMemorySettingsStore::Write markPending{pendingKey, 1};
    const InMemorySettingsStore::Write markCompleted{completedKey, 1};
    const InMemorySettingsStore::Write dropPending{pendingKey, std::nullopt};
    // A version of 0 or below counts as absent: zero is shown as fresh, and negatives with earlier
    // settings are marked completed.
    const std::vector<GateRow> rows{
        {"fresh", {}, {}, false, true, {markPending}},
        {"earlier use", {}, {}, true, false, {markCompleted, dropPending}},
        {"pending stays due", {}, 1, true, true, {markPending}},
        {"completed", 1, {}, true, false, {}},
        {"completed drops a stale pending mark", 1, 1, false, false, {dropPending}},
        {"explicit zero", 0, {}, false, true, {markPending}},
        {"negatives are absence", -1, -3, true, false, {markCompleted, dropPending}},
    };
    for (const GateRow& row : rows) {
        InMemorySettingsStore store;
        if (row.completed)
            store.set(completedKey, *row.completed);
        if (row.pending)
            store.set(pendingKey, *row.pending);
        const bool pendingBefore = isGuidePending(store);
        // Cleared so that only the decision's writes are compared, not the setup's.
        store.clearWrites();
        EXPECT_EQ(shouldPresentGuide(store, row.hadPriorSettings), row.presents) << row.name;
        EXPECT_EQ(store.writes(), row.writes) << row.name;
        // An empty optional compares below any number, so an absent version is never counted as
        // greater than zero.
        EXPECT_EQ(pendingBefore, row.pending > 0 && !(row.completed > 0)) << row.name;
        // After deciding, the pending mark agrees with the decision.
        EXPECT_EQ(isGuidePending(store), row.presents) << row.name;
    }
}

TEST(FirstRunGate, ClosingTheGuideCompletesIt)
{
    InMemorySettingsStore store;
    ASSERT_TRUE(shouldPresentGuide(store, false));
    // Completing the guide removes the pending mark, so later decisions no longer present it.
    markGuideCompleted(store);
    EXPECT_FALSE(isGuidePending(store));
    EXPECT_FALSE(store.contains(u"onboardingPendingVersion"_s));
    EXPECT_FALSE(shouldPresentGuide(store, true));
}

TEST(VoicePhases, OrderAndAbortable)
{
    std::vector<int> abortable;
    for (VoicePhase phase : allVoicePhases) {
        if (isAbortable(phase))
            abortable.push_back(int(phase));
    }
    EXPECT_EQ(int(VoicePhase::idle), 0);
    EXPECT_EQ(int(VoicePhase::inserting), 6);
    // The abortable phases are exactly values 1, 3, 4 and 5; the phases at 2 and 6 are not.
    EXPECT_EQ(abortable, (std::vector<int>{1, 3, 4, 5})); // preparing, finishing, polishing, translating
}

} // namespace
