/*
 * Drives VocabularyEditorView as a real widget through VocabularyScreenFixture, which supplies the
 * model, vocabulary adapter, file dialogs and session. The tests change the dictionary through
 * model.dictionary or by clicking child widgets found by object name, then read back the model
 * text, the view's drafts and notices, and which widgets are shown. Editor shows the view on its
 * own. EditorOnAPage sets it under a 700-pixel block inside a scrolling page, so the tests can
 * check row gaps, wheel hand-off between list and page, and how the confirmation is brought into
 * view. Together the tests cover deleting, lazy row building, the entry and add sheets, the bulk
 * editor, notices that replace one another and the recovered-settings notice.
 */
#include "VocabularyScreenFixture.h"

#include "ui/design/ClampedText.h"
#include "ui/design/ParloSection.h"
#include "ui/design/ParloToolbarButton.h"
#include "ui/panels/DictionaryEntryPopover.h"
#include "ui/vocabulary/VocabularyBulkEdit.h"
#include "ui/vocabulary/VocabularyBulkEditor.h"
#include "ui/vocabulary/VocabularyEditorView.h"
#include "ui/vocabulary/VocabularyEntryEditSheet.h"
#include "ui/vocabulary/VocabularySharingView.h"

#include "vocabulary/DictionaryPackOperations.h"
#include "vocabulary/DictionaryPacks.h"
#include "vocabulary/OfficialVocabularyPacks.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;
using namespace parlo::test;

namespace {

// The dictionary is set before the view is built, so the first list the view shows comes from that
// text. The view is owned by the fixture and shown at once.
struct Editor : VocabularyScreenFixture {
    explicit Editor(const QString& text)
    {
        model.dictionary.set(text);
        view = std::make_unique<VocabularyEditorView>(vocabulary, dialogs);
        view->show();
    }
    // Rows are addressed by the line index of their entry, the same ids the logic tests use.
    QToolButton* rowButton(qsizetype row, const QString& name)
    {
        return child<QToolButton>(view->wordRow(row), name);
    }
    std::unique_ptr<VocabularyEditorView> view;
};

TEST(VocabularyEditorView, ListsEntryLinesAndDeletesOneLineKeepingEveryOtherByte)
{
    Editor editor(u"# 見出し\r\nこーでっくす|codex=Codex\r\n# 終わり"_s);
    EXPECT_EQ(textOf(editor.view.get(), u"countLabel"_s), u"1 / 800件"_s);
    EXPECT_EQ(editor.view->wordRow(0), nullptr);
    ASSERT_NE(editor.view->wordRow(1), nullptr);
    EXPECT_EQ(child<ClampedText>(editor.view->wordRow(1), u"readingsLabel"_s)->text(), u"こーでっくす / codex"_s);
    EXPECT_EQ(editor.rowButton(1, u"deleteButton"_s)->accessibleName(), u"Codexを削除"_s);

    // Deleting takes two steps: the row's delete button only opens the confirmation, and only its
    // confirm button changes the model.
    editor.rowButton(1, u"deleteButton"_s)->click();
    EXPECT_TRUE(isShown(editor.view.get(), u"deletionConfirmation"_s));
    EXPECT_EQ(textOf(editor.view.get(), u"deletionQuestion"_s), u"「Codex」を削除しますか？"_s);
    child<QPushButton>(editor.view.get(), u"deletionConfirmButton"_s)->click();

    // Only the entry line and its CR LF are removed; the two comment lines and the ending between
    // them stay.
    EXPECT_EQ(editor.model.dictionary.get(), u"# 見出し\r\n# 終わり"_s);
    EXPECT_EQ(editor.view->notice(), u"「Codex」を削除しました。"_s);
    EXPECT_FALSE(isShown(editor.view.get(), u"deletionConfirmation"_s));
    // With no rows left, the empty state shows and the count drops to zero.
    EXPECT_TRUE(isShown(editor.view.get(), u"emptyState"_s));
    EXPECT_EQ(textOf(editor.view.get(), u"countLabel"_s), u"0 / 800件"_s);
}

// The editor low on a scrolling page, as the settings show it.
struct EditorOnAPage : VocabularyScreenFixture {
    // Builds rows distinct entries and puts the view under a fixed 700-pixel block in a resizable
    // scroll area 500 pixels high, so the editor starts below the visible part of the page.
    explicit EditorOnAPage(int rows)
    {
        QStringList lines;
        for (int i = 0; i < rows; ++i)
            lines.append(u"よみ"_s + QString::number(i) + u"=語"_s + QString::number(i));
        model.dictionary.set(lines.join(u'\n'));
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* above = new QWidget(content);
        above->setFixedHeight(700);
        column->addWidget(above);
        view = new VocabularyEditorView(vocabulary, dialogs, content);
        column->addWidget(view);
        page.setWidgetResizable(true);
        page.setWidget(content);
        page.resize(640, 500);
        page.show();
        page.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
        // A few event passes let pending show and layout work finish before the tests measure any
        // geometry.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }
    // Where `widget` lies in the page's visible area.
    QRect onPage(QWidget* widget) const
    {
        // mapTo gives the widget's origin in viewport coordinates, so the result can be compared
        // with viewport()->rect() to tell whether the widget is on screen.
        return QRect(widget->mapTo(page.viewport(), QPoint()), widget->size());
    }
    // Turns the wheel over the word list by one notch (down when `steps` is negative).
    void wheelOverList(int steps)
    {
        QWidget* list = child<QScrollArea>(view, u"wordListScroll"_s)->viewport();
        // The event is aimed at the centre of the list's viewport and sent straight to it. 120
        // angle units make one wheel notch, so the view's own wheel handling decides whether the
        // list or the page moves.
        const QPointF at(list->width() / 2.0, list->height() / 2.0);
        QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list, &wheel);
    }
    QScrollArea page;
    VocabularyEditorView* view;
};

// The list is as tall as its rows (up to its limit): a deleted row leaves no gap.
TEST(VocabularyEditorView, DeletingARowLeavesNoGap)
{
    // Three rows are under the list's height limit, so the list should be exactly as tall as its
    // rows.
    EditorOnAPage editor(3);
    auto* list = child<QScrollArea>(editor.view, u"wordListScroll"_s);
    // The empty space under the last row of the list.
    auto gap = [&] {
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        int bottom = 0;
        for (qsizetype row = 0; row < 4; ++row)
            if (QWidget* shown = editor.view->wordRow(row))
                bottom = std::max(bottom, shown->geometry().bottom() + 1);
        return list->viewport()->height() - bottom;
    };
    EXPECT_EQ(gap(), 0);
    child<QToolButton>(editor.view->wordRow(1), u"deleteButton"_s)->click();
    child<QPushButton>(editor.view, u"deletionConfirmButton"_s)->click();
    ASSERT_EQ(editor.view->wordRow(2), nullptr);
    EXPECT_EQ(gap(), 0);
}

TEST(VocabularyEditorView, TheDeleteConfirmationComesIntoViewWithTheKeyboardOnIt)
{
    EditorOnAPage editor(3);
    QWidget* confirmation = child(editor.view, u"deletionConfirmation"_s);
    // Scrolls the page so the last row sits 100 pixels below the top of the visible area; the
    // assert checks that the row is fully on screen before its delete button is clicked.
    editor.page.verticalScrollBar()->setValue(editor.onPage(editor.view->wordRow(2)).top() - 100);
    ASSERT_TRUE(editor.page.viewport()->rect().contains(editor.onPage(editor.view->wordRow(2))));

    child<QToolButton>(editor.view->wordRow(2), u"deleteButton"_s)->click();
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    // After a few event passes, the confirmation must lie wholly inside the visible area, and
    // focus must be on its cancel button.
    EXPECT_TRUE(editor.page.viewport()->rect().contains(editor.onPage(confirmation)))
        << editor.onPage(confirmation).y() << " of " << editor.page.viewport()->height();
    EXPECT_EQ(editor.page.focusWidget(), child(editor.view, u"deletionCancelButton"_s));
}

TEST(VocabularyEditorView, TheWheelMovesThePageOnceTheListIsAtItsEnd)
{
    // Twelve rows are more than the list shows, so the list can scroll on its own, which the
    // assert confirms.
    EditorOnAPage editor(12);
    auto* list = child<QScrollArea>(editor.view, u"wordListScroll"_s)->verticalScrollBar();
    QScrollBar* page = editor.page.verticalScrollBar();
    ASSERT_GT(list->maximum(), 0);
    // The page starts part-way down so that it can move either way.
    page->setValue(200);

    editor.wheelOverList(-1); // the list scrolls first
    EXPECT_GT(list->value(), 0);
    EXPECT_EQ(page->value(), 200);

    // With the list at its end, a further notch downward moves the page instead.
    list->setValue(list->maximum());
    editor.wheelOverList(-1);
    EXPECT_GT(page->value(), 200);

    list->setValue(0);
    const int before = page->value();
    editor.wheelOverList(1); // at its top, turning up moves the page up
    EXPECT_LT(page->value(), before);
}

TEST(VocabularyEditorView, AnyChangeOfTheTextClosesAPendingConfirmation)
{
    Editor editor(u"a=A\nb=B"_s);
    editor.rowButton(1, u"deleteButton"_s)->click();
    ASSERT_TRUE(editor.view->deletion().has_value());
    editor.model.dictionary.set(u"a=A\nb=B\nc=C"_s); // a word registered elsewhere
    EXPECT_FALSE(editor.view->deletion().has_value());
    EXPECT_FALSE(isShown(editor.view.get(), u"deletionConfirmation"_s));
    EXPECT_NE(editor.view->wordRow(2), nullptr);
}

TEST(VocabularyEditorView, WhileASessionRunsNothingEditsAndTheCountLineSaysWhy)
{
    Editor editor(u"a=A"_s);
    // The confirmation is opened before the session starts, so the test can check that it is kept
    // but disabled while recording.
    editor.rowButton(0, u"deleteButton"_s)->click();
    ASSERT_TRUE(editor.session.enter(VoicePhase::recording));
    EXPECT_FALSE(child<QPushButton>(editor.view.get(), u"addWordButton"_s)->isEnabled());
    EXPECT_FALSE(editor.rowButton(0, u"editButton"_s)->isEnabled());
    EXPECT_FALSE(child<QPushButton>(editor.view.get(), u"deletionConfirmButton"_s)->isEnabled());
    EXPECT_TRUE(isShown(editor.view.get(), u"busyLabel"_s));
    // Calling confirmDeletion directly, without going through the disabled button, must not change
    // the dictionary either.
    editor.view->confirmDeletion();
    EXPECT_EQ(editor.model.dictionary.get(), u"a=A"_s);

    // The confirmation stayed open and works once the session is over.
    ASSERT_TRUE(editor.session.enter(VoicePhase::idle));
    EXPECT_FALSE(isShown(editor.view.get(), u"busyLabel"_s));
    child<QPushButton>(editor.view.get(), u"deletionConfirmButton"_s)->click();
    // Once the session is idle, the same open confirmation deletes the only entry and leaves an
    // empty text.
    EXPECT_EQ(editor.model.dictionary.get(), QString());
}

TEST(VocabularyEditorView, RowsOfASwitchedOffPackAreMarkedAndCounted)
{
    // The first official pack is installed on top of one personal entry through the install plan
    // and applyDictionaryChange, and the pack is then switched off.
    const auto& pack = OfficialVocabularyPacks::all().first();
    Editor editor(u"じぶん=自分"_s);
    const auto plan = DictionaryPacks::install(pack, editor.model.dictionary.get(), editor.model.dictionaryPacks.get());
    editor.model.applyDictionaryChange(plan.text, plan.ledger, u"追加"_s);
    editor.model.setPackEntryEnabled(pack.id, false);

    // With N pack rows added, the count label expects N+1 rows in total and N in the off part.
    const qsizetype added = plan.preview.countOfDisposition(VocabularyExchange::Disposition::Add);
    EXPECT_EQ(textOf(editor.view.get(), u"countLabel"_s),
              QString::number(added + 1) + u" / 800件 · うちオフのパック"_s + QString::number(added) + u'件');
    EXPECT_EQ(editor.view->wordRow(0)->findChild<QLabel*>(u"originLabel"_s), nullptr);
    EXPECT_EQ(textOf(editor.view->wordRow(1), u"originLabel"_s), u"パック："_s + pack.shortName + u"（オフ）"_s);
    EXPECT_NE(child<ClampedText>(editor.view->wordRow(1), u"termLabel"_s)->graphicsEffect(), nullptr);
}

TEST(VocabularyEditorView, TheListBuildsItsRowsAsTheyScrollIntoView)
{
    // 120 entries are far more than fit on screen, so only some rows are built at first. Each pass
    // lets events run and scrolls to the end, and within ten passes every row must exist.
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines.append(u"よみ"_s + QString::number(i) + u"=語"_s + QString::number(i));
    Editor editor(lines.join(u'\n'));
    EXPECT_LT(editor.view->builtRowCount(), 120);
    auto* scroll = child<QScrollArea>(editor.view.get(), u"wordListScroll"_s);
    // The scroll area stays at most 300 pixels high, even with 120 rows.
    EXPECT_LE(scroll->height(), 300);
    for (int turn = 0; turn < 10 && editor.view->builtRowCount() < 120; ++turn) {
        QCoreApplication::processEvents();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    }
    EXPECT_EQ(editor.view->builtRowCount(), 120);
}

TEST(VocabularyEditorView, TheEntrySheetRewritesOnlyItsLineAndRefusesConflictsAndStaleTexts)
{
    Editor editor(u"codex=Codex\n# メモ\nえー=A\n"_s);
    editor.rowButton(2, u"editButton"_s)->click();
    VocabularyEntryEditSheet* sheet = editor.view->editSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(child<QLineEdit>(sheet, u"readingsField"_s)->text(), u"えー"_s);

    // A reading another term owns, in another letter case: refused, the sheet stays.
    child<QLineEdit>(sheet, u"readingsField"_s)->setText(u" CODEX | |びー "_s);
    child<QPushButton>(sheet, u"saveButton"_s)->click();
    EXPECT_EQ(sheet->problem(), u"「CODEX」はすでに「Codex」の読みとして登録されています。"_s);
    EXPECT_TRUE(isShown(sheet, u"problemLabel"_s));
    EXPECT_TRUE(editor.view->editDraft().has_value());

    child<QLineEdit>(sheet, u"readingsField"_s)->setText(u" えー | |びー "_s);
    // A term of spaces alone disables save before any validation runs.
    child<QLineEdit>(sheet, u"termField"_s)->setText(u"  "_s);
    EXPECT_FALSE(child<QPushButton>(sheet, u"saveButton"_s)->isEnabled());
    child<QLineEdit>(sheet, u"termField"_s)->setText(u"AB"_s);
    child<QPushButton>(sheet, u"saveButton"_s)->click();
    EXPECT_EQ(editor.model.dictionary.get(), u"codex=Codex\n# メモ\nえー|びー=AB\n"_s);
    EXPECT_FALSE(editor.view->editDraft().has_value());
    EXPECT_EQ(editor.view->editSheet(), nullptr);
    // Like a deletion, the edit says what it changed.
    EXPECT_EQ(editor.view->notice(), u"「A」を「AB」に変更しました。"_s);
    EXPECT_TRUE(isShown(editor.view.get(), u"editorNotice"_s));

    // Registered elsewhere while the sheet is open: even an unchanged line is refused.
    editor.rowButton(0, u"editButton"_s)->click();
    sheet = editor.view->editSheet();
    // Appending a line while the sheet is open makes its document stale, so even saving the
    // unchanged fields is refused. Cancel then drops the draft.
    editor.model.dictionary.set(editor.model.dictionary.get() + u"しー=C"_s);
    child<QPushButton>(sheet, u"saveButton"_s)->click();
    EXPECT_EQ(sheet->problem(), u"辞書が更新されました。閉じてから、もう一度この単語を開いてください。"_s);
    child<QPushButton>(sheet, u"cancelButton"_s)->click();
    EXPECT_FALSE(editor.view->editDraft().has_value());
}

TEST(VocabularyEditorView, TheBulkEditorKeepsItsCopyUntilCancelledAndSavesOnlyOverTheTextItLoaded)
{
    Editor editor(u"a=A\n"_s);
    // Clicking the header expands the section and creates the bulk editor, loaded with the current
    // text. Save stays disabled until the text differs from it.
    editor.view->bulkSection()->header()->click();
    VocabularyBulkEditor* bulk = editor.view->bulkEditor();
    ASSERT_NE(bulk, nullptr);
    EXPECT_EQ(bulk->textEditor()->toPlainText(), u"a=A\n"_s);
    auto* save = child<QPushButton>(bulk, u"bulkSaveButton"_s);
    EXPECT_FALSE(save->isEnabled());
    bulk->textEditor()->setPlainText(u"a=A\nb=B\n"_s);
    EXPECT_TRUE(save->isEnabled());

    // Collapsing with the header keeps the copy; cancelling drops it.
    editor.view->bulkSection()->header()->click();
    editor.view->bulkSection()->header()->click();
    EXPECT_EQ(editor.view->bulkEditor()->textEditor()->toPlainText(), u"a=A\nb=B\n"_s);
    child<QPushButton>(editor.view->bulkEditor(), u"bulkCancelButton"_s)->click();
    EXPECT_FALSE(editor.view->bulkSection()->isExpanded());
    editor.view->bulkSection()->header()->click();
    EXPECT_EQ(editor.view->bulkEditor()->textEditor()->toPlainText(), u"a=A\n"_s);

    // A change made elsewhere refuses the save and keeps the typed text.
    editor.view->bulkEditor()->textEditor()->setPlainText(u"# 全部\nb=B"_s);
    // The model changes after the copy was loaded, so the save is refused with the problem label
    // shown, and the model keeps the other change.
    editor.model.dictionary.set(u"a=A\nc=C\n"_s);
    child<QPushButton>(editor.view->bulkEditor(), u"bulkSaveButton"_s)->click();
    EXPECT_EQ(textOf(editor.view->bulkEditor(), u"bulkProblemLabel"_s),
              u"辞書が更新されました。変更内容を控え、閉じてからもう一度開いてください。"_s);
    EXPECT_EQ(editor.model.dictionary.get(), u"a=A\nc=C\n"_s);

    // Cancelling and reopening loads the newer text and clears the problem. The same typed text
    // then saves exactly as typed, closes the section and posts a saved notice.
    child<QPushButton>(editor.view->bulkEditor(), u"bulkCancelButton"_s)->click();
    editor.view->bulkSection()->header()->click();
    EXPECT_FALSE(isShown(editor.view->bulkEditor(), u"bulkProblemLabel"_s));
    editor.view->bulkEditor()->textEditor()->setPlainText(u"# 全部\nb=B"_s);
    child<QPushButton>(editor.view->bulkEditor(), u"bulkSaveButton"_s)->click();
    EXPECT_EQ(editor.model.dictionary.get(), u"# 全部\nb=B"_s);
    EXPECT_FALSE(editor.view->bulkSection()->isExpanded());
    EXPECT_EQ(editor.view->notice(), u"辞書を保存しました。"_s);
}

// A text whose lines end in CR LF or CR is compared and saved in its own line ends.
TEST(VocabularyEditorView, TheBulkEditorKeepsTheTextsOwnLineEnds)
{
    // Runs once with CR LF endings and once with bare CR. Both the change check and the saved text
    // must treat the editor's lines as having the text's own endings.
    for (const QString& ending : {u"\r\n"_s, u"\r"_s}) {
        SCOPED_TRACE(ending.size() == 2 ? "CR LF" : "CR");
        const QString text = u"# 単語"_s + ending + u"a=A"_s + ending + u"b=B"_s;
        Editor editor(text);
        editor.view->setBulkEditorShown(true);
        QPlainTextEdit* typing = editor.view->bulkEditor()->textEditor();
        auto* save = child<QPushButton>(editor.view->bulkEditor(), u"bulkSaveButton"_s);
        typing->moveCursor(QTextCursor::End);
        // Typing X and deleting it again must leave save disabled, so a difference in line endings
        // alone does not count as a change.
        QTest::keyClick(typing, Qt::Key_X);
        EXPECT_TRUE(save->isEnabled());
        QTest::keyClick(typing, Qt::Key_Backspace);
        EXPECT_FALSE(save->isEnabled()); // typed and deleted again: nothing changed
        QTest::keyClick(typing, Qt::Key_Return);
        QTest::keyClicks(typing, u"c=C"_s);
        // Return adds a line break, which is saved in the text's own ending before c=C.
        save->click();
        EXPECT_EQ(editor.model.dictionary.get(), text + ending + u"c=C"_s);
    }
    // A text that mixes them: a changed copy takes its most frequent ending.
    EXPECT_EQ(inLineEndingsOf(u"a\r\nb\nc\r\n"_s, u"a\nb\nc\n"_s), u"a\r\nb\nc\r\n"_s);
    EXPECT_EQ(inLineEndingsOf(u"a\r\nb\nc\r\n"_s, u"a\nb\n"_s), u"a\r\nb\r\n"_s);
    EXPECT_EQ(inLineEndingsOf(u"a\nb"_s, u"a\nc"_s), u"a\nc"_s);
}

TEST(VocabularyEditorView, TheBulkEditorRefusesAnInvalidTextWithTheValidatorsMessage)
{
    // The dictionary starts empty, and 801 distinct entries exceed the limit. saveBulkDraft is
    // called directly, and the model must stay empty while the validator's message is shown.
    Editor editor({});
    editor.view->setBulkEditorShown(true);
    QStringList lines;
    for (int i = 0; i < 801; ++i)
        lines.append(u"よみ"_s + QString::number(i) + u"=語"_s + QString::number(i));
    editor.view->bulkEditor()->textEditor()->setPlainText(lines.join(u'\n'));
    editor.view->saveBulkDraft();
    EXPECT_EQ(textOf(editor.view->bulkEditor(), u"bulkProblemLabel"_s), u"辞書は800件までです。"_s);
    EXPECT_EQ(editor.model.dictionary.get(), QString());
}

// Outcomes about the vocabulary replace one another: one notice at a time in the
// editor, and a registration reported on the status line goes once something newer is.
TEST(VocabularyEditorView, ANewerOutcomeReplacesTheOlderOne)
{
    Editor editor(u"a=A\nb=B\n"_s);
    AppModel& model = editor.model;
    // Marks the model ready, then registers a word; a nullopt result means no error, and the
    // status line reports the registration.
    model.ready.set(true);
    const QString registered = u"辞書に「ぱろ=Parlo」を登録しました。"_s;
    ASSERT_EQ(model.addDictionaryEntry(u"ぱろ"_s, u"Parlo"_s, false), std::nullopt);
    ASSERT_EQ(model.status.get(), registered);

    // A deletion says so, and the registration leaves the status line.
    editor.rowButton(0, u"deleteButton"_s)->click();
    child<QPushButton>(editor.view.get(), u"deletionConfirmButton"_s)->click();
    EXPECT_EQ(editor.view->notice(), u"「A」を削除しました。"_s);
    // After the deletion, the status line falls back to the model's ready message.
    EXPECT_EQ(model.status.get(), model.readyMessage());

    // The sharing section's outcome replaces the editor's, and the other way round.
    VocabularySharingView* sharing = editor.view->sharingView();
    // Finishing an export of two items clears the editor's notice and hides it; a bulk save then
    // clears the sharing notice in turn.
    sharing->finishExport(2);
    EXPECT_EQ(sharing->notice(), u"選んだ2件をファイルに書き出しました。"_s);
    EXPECT_EQ(editor.view->notice(), QString());
    EXPECT_FALSE(isShown(editor.view.get(), u"editorNotice"_s));
    editor.view->setBulkEditorShown(true);
    editor.view->bulkEditor()->textEditor()->setPlainText(u"b=B\nc=C\n"_s);
    editor.view->saveBulkDraft();
    EXPECT_EQ(editor.view->notice(), u"辞書を保存しました。"_s);
    EXPECT_EQ(sharing->notice(), QString());
    EXPECT_FALSE(isShown(sharing, u"sharingNotice"_s));

    // A word registered meanwhile makes the notice stale; an export makes the
    // registration's status stale.
    ASSERT_EQ(model.addDictionaryEntry(u"こーでっくす"_s, u"Codex"_s, false), std::nullopt);
    EXPECT_EQ(editor.view->notice(), QString());
    EXPECT_EQ(model.status.get(), u"辞書に「こーでっくす=Codex」を登録しました。"_s);
    sharing->finishExport(1);
    EXPECT_EQ(model.status.get(), model.readyMessage());
}

TEST(VocabularyEditorView, AddingAWordGoesThroughTheEntryForm)
{
    Editor editor({});
    child<QPushButton>(editor.view.get(), u"addWordButton"_s)->click();
    DictionaryEntryPopover* form = editor.view->addForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(editor.view->addDraft().has_value());
    form->readingField()->setText(u"こーでっくす"_s);
    form->termField()->setText(u"Codex"_s);
    form->registerButton()->click();
    EXPECT_EQ(editor.registered, QStringList{u"こーでっくす=Codex"_s});
    EXPECT_FALSE(editor.view->addDraft().has_value());
    EXPECT_NE(editor.view->wordRow(0), nullptr);
}

TEST(VocabularyEditorView, TheAddAndEditSheetsDrawTheirButtonsAlike)
{
    // Cancel and confirm look the same in both sheets: one style per role.
    const auto look = [](const QPushButton* button) {
        const auto* drawn = qobject_cast<const ParloToolbarButton*>(button);
        return drawn ? QStringLiteral("toolbar, prominent %1").arg(drawn->isProminent())
                     : QString::fromLatin1(button->metaObject()->className());
    };
    Editor editor(u"codex=Codex"_s);
    // Both sheets are open at once, so their buttons can be compared side by side.
    editor.view->beginAdd();
    ASSERT_NE(editor.view->addForm(), nullptr);
    editor.rowButton(0, u"editButton"_s)->click();
    ASSERT_NE(editor.view->editSheet(), nullptr);
    const QWidget* add = editor.view->addForm();
    const QWidget* edit = editor.view->editSheet();
    EXPECT_EQ(look(child<QPushButton>(add, u"cancelButton"_s)), look(child<QPushButton>(edit, u"cancelButton"_s)));
    EXPECT_EQ(look(child<QPushButton>(add, u"registerButton"_s)), look(child<QPushButton>(edit, u"saveButton"_s)));
    EXPECT_EQ(look(child<QPushButton>(add, u"registerButton"_s)), u"toolbar, prominent 1"_s);
    // The add form's register button is also expected to be the default button.
    EXPECT_TRUE(child<QPushButton>(add, u"registerButton"_s)->isDefault());
}

// The vocabulary went with a settings file that could not be read: the screen says so
// above the empty list until the user closes the notice, and not again after that.
TEST(VocabularyEditorView, AVocabularyLostWithTheSettingsFileIsToldUntilClosed)
{
    SessionFixture session;
    const QString moved = u"/home/user/.config/Parlo/settings.broken-20240131-235958.json"_s;
    // A recovery record is set in the defaults before the model is built, so the session starts as
    // after an unreadable settings file was moved aside. The notice must show the moved path.
    session.defaults.setRecovery(platform::SettingsRecovery{u"invalid JSON at byte 0"_s, moved});
    ui::FakeFileDialogs dialogs;
    {
        // The first adapter and view exist only inside this block, so the second model is built
        // after the notice was closed.
        AppModelVocabularyAdapter vocabulary{session.build(), {}};
        VocabularyEditorView view(vocabulary, dialogs);
        view.show();
        ASSERT_TRUE(isShown(&view, u"resetNotice"_s));
        EXPECT_TRUE(textOf(&view, u"resetNoticeText"_s).contains(moved));
        EXPECT_TRUE(isShown(&view, u"emptyState"_s));

        child<QPushButton>(&view, u"resetNoticeClose"_s)->click();
        EXPECT_FALSE(isShown(&view, u"resetNotice"_s));
    }
    // With the recovery record cleared, a fresh model and view show no notice.
    session.defaults.setRecovery(std::nullopt);
    AppModelVocabularyAdapter later{session.build(), {}};
    VocabularyEditorView again(later, dialogs);
    again.show();
    EXPECT_FALSE(isShown(&again, u"resetNotice"_s));
}

} // namespace
