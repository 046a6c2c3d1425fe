/*
 * Tests for the card that suggests remembering a correction. Two pure helpers decide whether the
 * two words may be remembered and whether a suggestion is shown in a given phase. The card itself
 * keeps editable heard and written fields, emits `acceptRequested` with the original suggestion
 * and the edited words one event-loop turn after the press, and emits `dismissRequested` on
 * dismiss.
 */
#include "ui/panels/CorrectionSuggestionCard.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;
using Suggestion = CorrectionLearner::Suggestion;

namespace {

// Both words must hold something other than spaces. Ideographic spaces and tabs count as blank,
// but a lone line break does not.
TEST(CorrectionSuggestionCard, RememberNeedsBothWordsBeyondSpaces)
{
    struct Case {
        const char16_t* heard;
        const char16_t* written;
        bool enabled;
    };
    const Case cases[] = {
        {u"ギットハブ", u"GitHub", true},
        {u"", u"GitHub", false},
        {u"ギットハブ", u"", false},
        {u"\u3000 \t", u"GitHub", false}, // ideographic space and tab count as blank
        {u"ギットハブ", u" \u3000", false},
        {u"\n", u"GitHub", true}, // line breaks are not trimmed
    };
    for (const Case& c : cases)
        EXPECT_EQ(canRememberCorrection(QString::fromUtf16(c.heard), QString::fromUtf16(c.written)), c.enabled)
            << QString::fromUtf16(c.heard).toStdString() << " / " << QString::fromUtf16(c.written).toStdString();

    const Suggestion suggestion{u"ギットハブ"_s, u"GitHub"_s};
    // A suggestion is shown while idle and hidden during polishing.
    EXPECT_EQ(shownCorrectionSuggestion(suggestion, VoicePhase::idle), suggestion);
    EXPECT_EQ(shownCorrectionSuggestion(suggestion, VoicePhase::polishing), std::nullopt);
}

TEST(CorrectionSuggestionCard, RemembersTheWordsAsEditedOneTurnAfterThePress)
{
    const Suggestion suggestion{u"ギットハブ"_s, u"Github"_s};
    CorrectionSuggestionCard card(suggestion);
    card.show();
    QSignalSpy accepted(&card, &CorrectionSuggestionCard::acceptRequested);

    card.writtenField()->setFocus();
    card.writtenField()->selectAll();
    // Selecting all first makes the typed text replace the suggested Github.
    QTest::keyClicks(card.writtenField(), u"GitHub"_s);
    card.rememberButton()->click();
    // The accept request is delivered only after the event loop turns, so it must be processed
    // before counting.
    EXPECT_EQ(accepted.count(), 0); // not before the event loop turns
    QCoreApplication::processEvents();
    ASSERT_EQ(accepted.count(), 1);
    // The signal carries the original suggestion unchanged, followed by the heard and written
    // words as they were when it was sent.
    EXPECT_EQ(accepted[0][0].value<Suggestion>(), suggestion);
    EXPECT_EQ(accepted[0][1].toString(), u"ギットハブ"_s);
    EXPECT_EQ(accepted[0][2].toString(), u"GitHub"_s);

    // A heard field holding only an ideographic space disables remembering straight away.
    card.heardField()->setText(u"\u3000"_s);
    EXPECT_FALSE(card.rememberButton()->isEnabled());
}

TEST(CorrectionSuggestionCard, ANewSuggestionDropsTheEditsAndDismissingReports)
{
    CorrectionSuggestionCard card(Suggestion{u"クロード"_s, u"Claude"_s});
    card.writtenField()->setText(u"Claud"_s);
    // An equal suggestion keeps what the user typed. A different one replaces both fields.
    card.setSuggestion(Suggestion{u"クロード"_s, u"Claude"_s}); // the same: edits stay
    EXPECT_EQ(card.written(), u"Claud"_s);
    card.setSuggestion(Suggestion{u"チーム"_s, u"Team"_s});
    EXPECT_EQ(card.heard(), u"チーム"_s);
    EXPECT_EQ(card.written(), u"Team"_s);

    QSignalSpy dismissed(&card, &CorrectionSuggestionCard::dismissRequested);
    QSignalSpy accepted(&card, &CorrectionSuggestionCard::acceptRequested);
    // Dismissing emits only the dismiss request, never an accept.
    card.dismissButton()->click();
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(accepted.count(), 0);
}

} // namespace
