#include "ui/shared/TranscriptEditor.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo::ui;

namespace {

class TranscriptEditorTest : public testing::Test {
protected:
    TranscriptEditorTest()
    {
        auto* layout = new QVBoxLayout(&window);
        editor = new TranscriptEditor(u"はじめ"_s, QFont(), u"入力する文章"_s,
            u"話した文章がここに表示されます。直接入力・貼り付けもできます。"_s);
        layout->addWidget(editor);
        view = editor->findChild<QPlainTextEdit*>(u"transcriptTextView"_s);
        QObject::connect(editor, &TranscriptEditor::textEdited, editor, [this](const QString& text) { edits << text; });
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
    }

    void compose(const QString& preedit)
    {
        QInputMethodEvent event(preedit, {});
        QApplication::sendEvent(view, &event);
    }

    void commit(const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(view, &event);
    }

    QString shown() const { return view->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'); }

    QWidget window;
    TranscriptEditor* editor;
    QPlainTextEdit* view;
    QStringList edits;
};

TEST_F(TranscriptEditorTest, TypingPublishesEachKeystroke)
{
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->accessibleName(), u"入力する文章"_s);
    view->moveCursor(QTextCursor::End);
    QTest::keyClicks(view, u"ab"_s);
    EXPECT_EQ(edits, (QStringList{u"はじめa"_s, u"はじめab"_s}));
    EXPECT_EQ(editor->text(), u"はじめab"_s);

    // A change notice with the agreed text publishes nothing.
    emit view->textChanged();
    EXPECT_EQ(edits.size(), 2);
}

TEST_F(TranscriptEditorTest, CompositionReachesTheOwnerOnlyWhenCommitted)
{
    view->moveCursor(QTextCursor::End);
    compose(u"にほん"_s);
    compose(u"日本"_s);
    EXPECT_TRUE(editor->hasMarkedText());
    EXPECT_TRUE(edits.isEmpty());
    EXPECT_EQ(editor->text(), u"はじめ"_s);

    commit(u"日本"_s);
    EXPECT_FALSE(editor->hasMarkedText());
    EXPECT_EQ(edits, QStringList{u"はじめ日本"_s});

    // Abandoned: the owner keeps what it had.
    compose(u"ご"_s);
    compose(QString());
    EXPECT_EQ(edits.size(), 1);
    EXPECT_EQ(shown(), u"はじめ日本"_s);
}

TEST_F(TranscriptEditorTest, AnOutsideWriteDiscardsTheCompositionButNeverTypedTextWithoutUndo)
{
    // Nothing typed since: the write replaces the text and leaves no history.
    editor->setText(u"最初の結果"_s);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(), u"最初の結果"_s);

    view->moveCursor(QTextCursor::End);
    QTest::keyClicks(view, u"x"_s);
    compose(u"か"_s);
    // A new take: the text goes, then the take's text grows.
    editor->setText(QString());
    EXPECT_FALSE(editor->hasMarkedText());
    EXPECT_EQ(shown(), QString());
    editor->setText(u"新しい"_s);
    editor->setText(u"新しい文"_s);
    EXPECT_EQ(shown(), u"新しい文"_s);
    EXPECT_EQ(view->textCursor().position(), 4);
    EXPECT_EQ(edits, QStringList{u"最初の結果x"_s}); // the writes themselves are not echoed

    // One undo brings back what was typed, and the owner learns it; redo returns.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(), u"最初の結果x"_s);
    EXPECT_EQ(edits.back(), u"最初の結果x"_s);
    EXPECT_EQ(editor->text(), u"最初の結果x"_s);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shown(), u"新しい文"_s);
    EXPECT_EQ(edits.back(), u"新しい文"_s);

    // After a further edit, the next write from outside is a step of its own.
    view->moveCursor(QTextCursor::End);
    QTest::keyClicks(view, u"!"_s);
    editor->setText(u"次の文"_s);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(), u"新しい文!"_s);
}

TEST_F(TranscriptEditorTest, WritingTheAgreedTextChangesNothing)
{
    view->moveCursor(QTextCursor::End);
    QTest::keyClicks(view, u"y"_s);
    view->moveCursor(QTextCursor::Start);
    editor->setText(u"はじめy"_s);
    EXPECT_EQ(view->textCursor().position(), 0);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(), u"はじめ"_s); // the undo history survived
}

TEST_F(TranscriptEditorTest, TextIsPublishedExactlyAsTyped)
{
    const QString typed = u"a\u00A0b\u2028c\nd"_s;
    editor->setText(typed);
    view->moveCursor(QTextCursor::End);
    QTest::keyClicks(view, u"!"_s);
    EXPECT_EQ(edits.back(), typed + u"!"_s);

    // A line break the document folds is not echoed back as a change of its own.
    edits.clear();
    editor->setText(u"一\r\n二"_s);
    view->clearFocus();
    EXPECT_TRUE(edits.isEmpty());
    EXPECT_EQ(editor->text(), u"一\r\n二"_s);
}

TEST_F(TranscriptEditorTest, EscapeWithAndWithoutACancelAction)
{
    int windowEscapes = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(shortcut, &QShortcut::activated, &window, [&] { ++windowEscapes; });
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus();

    // No action: Escape goes on to the window.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(windowEscapes, 1);

    int cancels = 0;
    editor->setOnCancel([&] { ++cancels; });
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(windowEscapes, 1); // consumed

    // During a composition Escape belongs to the input method, with or without action.
    compose(u"へんかん"_s);
    QTest::keyClick(view, Qt::Key_Escape);
    editor->setOnCancel({});
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(windowEscapes, 1);
    EXPECT_TRUE(editor->hasMarkedText());
}

TEST_F(TranscriptEditorTest, DisablingEndsEditing)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    view->moveCursor(QTextCursor::End);
    compose(u"にゅうりょく"_s);
    editor->setEnabled(false);
    EXPECT_FALSE(view->hasFocus());
    EXPECT_FALSE(editor->hasMarkedText());
    EXPECT_EQ(shown(), u"はじめ"_s);
    EXPECT_TRUE(edits.isEmpty());

    QTest::keyClicks(view, u"z"_s);
    commit(u"字"_s);
    EXPECT_EQ(shown(), u"はじめ"_s);
    EXPECT_TRUE(edits.isEmpty());

    editor->setEnabled(true);
    editor->takeKeyboardFocus();
    EXPECT_TRUE(view->hasFocus());
}

TEST_F(TranscriptEditorTest, PlaceholderShowsExactlyWhileEmpty)
{
    EXPECT_FALSE(editor->isPlaceholderVisible());
    editor->setText(QString());
    EXPECT_TRUE(editor->isPlaceholderVisible());
    compose(u"あ"_s); // a composition counts as text
    EXPECT_FALSE(editor->isPlaceholderVisible());
    compose(QString());
    EXPECT_TRUE(editor->isPlaceholderVisible());

    // New inputs update the same text view.
    QFont large;
    large.setPixelSize(16);
    editor->setEditorFont(large);
    editor->setPlaceholder(u"英文をここに貼り付けるか、入力してください。"_s);
    EXPECT_EQ(editor->findChild<QPlainTextEdit*>(u"transcriptTextView"_s), view);
    EXPECT_EQ(view->font().pixelSize(), 16);
    EXPECT_EQ(editor->placeholder(), u"英文をここに貼り付けるか、入力してください。"_s);
}

} // namespace
