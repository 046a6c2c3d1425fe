/*
 * Tests for the popover that adds a dictionary entry. The fixture hands the popover an add
 * callback that runs the real vocabulary insertion rules on a string, and a done callback that
 * counts closes. The tests drive the form with clicks and keys and check refusals, closing and
 * blocking while busy.
 */
#include "ui/panels/DictionaryEntryPopover.h"
#include "support/QtPrinters.h"
#include "vocabulary/VocabularyInsertion.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// A term that is blank after trimming spaces, ideographic spaces and line breaks is refused, and
// so is any phase other than idle.
TEST(DictionaryEntryPopover, RegisterNeedsAWrittenFormAndAnIdleSession)
{
    EXPECT_TRUE(canRegisterDictionaryEntry(u"視認性"_s, VoicePhase::idle));
    EXPECT_FALSE(canRegisterDictionaryEntry(u" \u3000\n"_s, VoicePhase::idle));
    EXPECT_FALSE(canRegisterDictionaryEntry(u""_s, VoicePhase::idle));
    EXPECT_FALSE(canRegisterDictionaryEntry(u"視認性"_s, VoicePhase::recording));
}

// Stands in for the model's addDictionaryEntry: the vocabulary rules over a text.
class DictionaryEntryFlow : public testing::Test {
protected:
    // Each call records its `apply` flag. On failure it returns the insertion message for the form
    // to show and leaves `vocabulary` unchanged. On success it stores the new text and returns no
    // message. The lambda captures `this`, so the form must not outlive the fixture.
    DictionaryEntryPopover::AddEntry addEntry()
    {
        return [this](const QString& reading, const QString& term, bool apply) -> std::optional<QString> {
            applied.append(apply);
            const VocabularyInsertionResult result = insertVocabularyEntry(reading, term, vocabulary);
            if (result.outcome.kind == VocabularyInsertion::Kind::Failed)
                return result.outcome.message;
            vocabulary = result.text;
            return std::nullopt;
        };
    }

    // Waits until the window is active so that the key clicks sent later reach it.
    std::unique_ptr<DictionaryEntryPopover> open(const QString& reading, const QString& term)
    {
        auto form = std::make_unique<DictionaryEntryPopover>(reading, term, addEntry(), [this] { ++done; });
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }

    // The vocabulary text built up by successful insertions.
    QString vocabulary;
    // The `apply` flag of every call to the add callback, in order.
    QList<bool> applied;
    // How many times the popover has reported that it is done.
    int done = 0;
};

TEST_F(DictionaryEntryFlow, ARefusalStaysInTheFormAndACorrectedPairCloses)
{
    // The `|` in the term is refused by the insertion rules, not by the form.
    auto form = open(u"しいんせい"_s, u"視因|性"_s);
    form->registerButton()->click();
    EXPECT_EQ(form->problem(), u"「=」「|」は単語と読みに使えません。"_s);
    auto* problem = form->findChild<QLabel*>(u"dictionaryProblem"_s);
    ASSERT_NE(problem, nullptr);
    EXPECT_TRUE(problem->isVisible());
    EXPECT_EQ(problem->text(), form->problem());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->term(), u"視因|性"_s); // fields as typed
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(vocabulary.isEmpty());

    form->termField()->setText(u"視認性"_s);
    QTest::keyClick(form->termField(), Qt::Key_Return); // Return is "登録"
    // Both attempts reached the callback with `apply` true: the refused one and the corrected one.
    EXPECT_EQ(applied, (QList<bool>{true, true}));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(vocabulary.contains(u"視認性"_s));
}

TEST_F(DictionaryEntryFlow, EscapeCancelsAndABusySessionBlocksRegistering)
{
    auto form = open(u"ぎっとはぶ"_s, u"GitHub"_s);
    // A busy session disables both fields and registering, but cancelling stays possible.
    form->setPhase(VoicePhase::recording);
    EXPECT_FALSE(form->readingField()->isEnabled());
    EXPECT_FALSE(form->termField()->isEnabled());
    EXPECT_FALSE(form->registerButton()->isEnabled());
    EXPECT_TRUE(form->cancelButton()->isEnabled());
    form->registerEntry(); // a late request while busy does nothing
    EXPECT_TRUE(applied.isEmpty());

    form->setPhase(VoicePhase::idle);
    // A term of spaces alone disables registering, and Return then does nothing.
    form->termField()->setText(u"  "_s);
    EXPECT_FALSE(form->registerButton()->isEnabled());
    QTest::keyClick(form->termField(), Qt::Key_Return);
    EXPECT_TRUE(applied.isEmpty());
    EXPECT_EQ(done, 0);

    // Escape closes the form and reports done once without calling the add callback.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(vocabulary.isEmpty());
}

} // namespace
