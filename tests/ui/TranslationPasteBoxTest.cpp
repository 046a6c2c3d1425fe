/*
 * Tests the paste box used to translate typed or pasted English, in two layers. The first test
 * calls the pure state function, which turns a window snapshot plus the user's own "opened" choice
 * into flags for open, fold control, button enabling, prominence and tool tips. The fixture tests
 * then show the real widget in an active window, beside an ordinary button that holds focus first,
 * so it is visible when the box takes focus. They feed snapshots through setSnapshot and check the
 * box's open state, its focus and its signals. Focus checks come after processEvents because the
 * box focuses its editor one event-loop turn later.
 */
#include "ui/translation/TranslationPasteBox.h"
#include "support/QtPrinters.h"
#include "ui/design/ProminentButton.h"
#include "ui/shared/TranscriptEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// A finished translation of selected text in which the model does not ask for the paste box, so
// the box stays folded unless the user opens it.
TranslationWindowSnapshot selectionTranslated()
{
    TranslationWindowSnapshot s;
    s.translationSource = u"Hello."_s;
    s.translationText = u"こんにちは。"_s;
    s.translationSourceLabel = u"Safariで選択した英文"_s;
    s.showsPasteBox = false;
    return s;
}

TEST(TranslationPasteBoxState, FormAndButtons)
{
    // Text made only of whitespace, including the ideographic space U+3000, counts as nothing to
    // translate. Surrounding whitespace around real text does not block translating. The
    // translating phase blocks it even when there is text.
    EXPECT_FALSE(canTranslatePastedText(u" \n\t\u3000"_s, VoicePhase::idle));
    EXPECT_TRUE(canTranslatePastedText(u" Hi\n"_s, VoicePhase::idle));
    EXPECT_FALSE(canTranslatePastedText(u"Hi"_s, VoicePhase::translating));

    // Required by the model: open, cannot be folded.
    TranslationWindowSnapshot required;
    // A default snapshot does not set showsPasteBox to false as selectionTranslated does, so the
    // box must stay open and offers no way to fold it.
    TranslationPasteBoxState state = TranslationPasteBoxState::of(required, false);
    EXPECT_TRUE(state.open);
    EXPECT_FALSE(state.showsFoldControl);
    EXPECT_TRUE(state.clipboardEnabled);
    // Translate is off only because the pasted text is empty; the clipboard button needs no text.
    EXPECT_FALSE(state.translateEnabled);

    // After a selection translation: folded unless the user opened it.
    EXPECT_FALSE(TranslationPasteBoxState::of(selectionTranslated(), false).open);
    state = TranslationPasteBoxState::of(selectionTranslated(), true);
    EXPECT_TRUE(state.open);
    EXPECT_TRUE(state.showsFoldControl);

    TranslationWindowSnapshot failed;
    failed.translationFailed = true;
    failed.translationFailedWithoutSource = true;
    // A failure that had no source text makes the clipboard button the suggested next step.
    EXPECT_TRUE(TranslationPasteBoxState::of(failed, false).clipboardProminent);
    failed.phase = VoicePhase::recording;
    // Recording turns the clipboard button off even after a failure.
    EXPECT_FALSE(TranslationPasteBoxState::of(failed, false).clipboardEnabled);

    // Where nothing can be translated: both off, saying why, and nothing suggested.
    failed.phase = VoicePhase::idle;
    failed.pastedEnglish = u"Hello."_s;
    failed.translationUnavailable = true;
    // translationUnavailable wins over the pasted text: "Hello." would otherwise enable Translate.
    state = TranslationPasteBoxState::of(failed, false);
    EXPECT_FALSE(state.translateEnabled);
    EXPECT_FALSE(state.clipboardEnabled);
    EXPECT_FALSE(state.clipboardProminent);
    EXPECT_EQ(state.translateToolTip, u"このコンピューターでは英語 → 日本語の翻訳を利用できません。"_s);
    // Both buttons carry the same unavailability message.
    EXPECT_EQ(state.clipboardToolTip, state.translateToolTip);
}

class TranslationPasteBoxTest : public testing::Test {
protected:
    TranslationPasteBoxTest()
    {
        auto* layout = new QVBoxLayout(&window);
        other = new QPushButton(u"閉じる"_s);
        layout->addWidget(other);
        box = new TranslationPasteBox;
        layout->addWidget(box);
        // The inner plain text edit of the transcript editor: keys are sent to it and its focus is
        // checked.
        view = box->editor()->findChild<QPlainTextEdit*>();
        window.resize(600, 300);
        window.show();
        window.activateWindow();
        // hasFocus only reports true in the active window, so the later focus checks depend on
        // this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Focus starts outside the box, so a later focus check shows that the box moved it.
        other->setFocus();
    }

    QWidget window;
    QPushButton* other;
    TranslationPasteBox* box;
    QPlainTextEdit* view;
};

TEST_F(TranslationPasteBoxTest, FailingWithoutASourceFocusesTheOpenBox)
{
    TranslationWindowSnapshot failed;
    failed.translationFailed = true;
    failed.translationFailedWithoutSource = true;
    box->setSnapshot(failed);
    EXPECT_TRUE(box->isOpen());
    // The fold button is hidden because this snapshot requires the box; isVisibleTo ignores
    // whether the window itself is shown.
    EXPECT_FALSE(box->foldButton()->isVisibleTo(box));
    auto* clipboard = static_cast<ProminentButton*>(box->clipboardButton());
    EXPECT_TRUE(clipboard->isProminent());
    // Lets the deferred focusing step run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->hasFocus());
}

TEST_F(TranslationPasteBoxTest, OpeningFocusesAndANewSelectionFolds)
{
    box->setSnapshot(selectionTranslated());
    EXPECT_FALSE(box->isOpen());
    EXPECT_TRUE(box->openButton()->isVisible());
    // Clicking the open button sets the user's "opened" choice, and opening also focuses the
    // editor.
    box->openButton()->click();
    EXPECT_TRUE(box->isOpen());
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->hasFocus());

    TranslationWindowSnapshot next = selectionTranslated();
    next.translationSource = u"Another selection."_s;
    // A different translationSource counts as a new selection and drops the user's earlier choice
    // to open the box.
    box->setSnapshot(next);
    EXPECT_FALSE(box->isExpanded());
    EXPECT_FALSE(box->isOpen());
}

TEST_F(TranslationPasteBoxTest, EditsAndEscapeGoToTheOwner)
{
    // An empty snapshot requires the box, so the editor is visible and can take keys.
    box->setSnapshot({});
    QSignalSpy edited(box, &TranslationPasteBox::pastedEnglishEdited);
    QSignalSpy close(box, &TranslationPasteBox::closeRequested);
    view->setFocus();
    QTest::keyClicks(view, u"Hi"_s);
    // Each keystroke emits the whole current text; last() is the emission after "i".
    EXPECT_EQ(edited.last()[0].toString(), u"Hi"_s);

    // Escape during a composition only ends the composition.
    QInputMethodEvent composing(u"こん"_s, {});
    QApplication::sendEvent(view, &composing);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(close.count(), 0);
    // A default event, with empty preedit and commit strings, ends the composition, so the next
    // Escape reaches the box.
    QInputMethodEvent abandon;
    QApplication::sendEvent(view, &abandon);

    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(close.count(), 1);
}

TEST_F(TranslationPasteBoxTest, CtrlReturnTranslatesOnlyWhileTranslatingIsPossible)
{
    QSignalSpy translate(box, &TranslationPasteBox::translatePastedTextRequested);
    TranslationWindowSnapshot s;
    // Whitespace only: the shortcut is ignored, as canTranslatePastedText would reject it.
    s.pastedEnglish = u"  \n"_s;
    box->setSnapshot(s);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(translate.count(), 0);

    s.pastedEnglish = u"Good morning."_s;
    // The text is fine now, but the phase blocks translating.
    s.phase = VoicePhase::translating;
    box->setSnapshot(s);
    QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(translate.count(), 0);

    s.phase = VoicePhase::idle;
    box->setSnapshot(s);
    QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(translate.count(), 1);
    // Ctrl+Return is consumed as the translate shortcut instead of reaching the editor.
    EXPECT_EQ(box->editor()->text(), u"Good morning."_s); // no line break typed
}

} // namespace
