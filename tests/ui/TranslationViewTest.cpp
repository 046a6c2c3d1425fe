/*
 * Tests the translation view against a fake model. Each test publishes a snapshot, then looks up
 * child widgets by object name and checks their visibility, texts and enabling. Every request the
 * view sends the model is recorded as a short string, in order, so a test can compare the whole
 * sequence. publish processes events because the view refreshes once per event-loop turn. The
 * tests cover each display state, a change of colour scheme, which page addresses get a link, the
 * paste box after a failure, copying, closing, the history list with record opening and deletion,
 * and the height limits of the text areas.
 */
#include "ui/translation/TranslationView.h"
#include "LookChange.h"
#include "support/QtPrinters.h"
#include "ui/design/FittingScrollArea.h"
#include "ui/design/SelectableText.h"
#include "ui/shared/PageLink.h"
#include "ui/shared/TranscriptEditor.h"
#include "ui/translation/TranslationHistoryList.h"
#include "ui/translation/TranslationHistoryRow.h"
#include "ui/translation/TranslationPasteBox.h"
#include "ui/translation/TranslationViewModel.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// A translation model whose values the test sets and whose requests it records.
class FakeTranslationModel final : public TranslationViewModel {
public:
    // What snapshot() returns; publish replaces it, and setPastedEnglish changes only the pasted
    // text.
    TranslationWindowSnapshot values;
    std::vector<TranslationRecord> history;
    // The answer showTranslationRecord gives, so a test can make the model refuse a record.
    bool acceptsRecords = true;
    QStringList requests;
    int availabilityRefreshes = 0;

    void publish(const TranslationWindowSnapshot& snapshot)
    {
        values = snapshot;
        emit changed();
        QCoreApplication::processEvents(); // the view refreshes once per turn
    }

    TranslationWindowSnapshot snapshot() const override { return values; }
    std::vector<TranslationRecord> translationHistory() const override { return history; }
    void setPastedEnglish(const QString& text) override
    {
        // Records the full text on every edit: typing "Hi" gives "paste:H", then "paste:Hi".
        requests << u"paste:"_s + text;
        values.pastedEnglish = text;
        emit changed();
    }
    void translatePastedText() override { requests << u"translatePastedText"_s; }
    void translateClipboard() override { requests << u"translateClipboard"_s; }
    void cancelOperation() override { requests << u"cancel"_s; }
    void exportTranslation() override { requests << u"export"_s; }
    bool showTranslationRecord(const QUuid& id) override
    {
        requests << u"show"_s;
        return acceptsRecords;
    }
    void deleteTranslationRecord(const QUuid& id) override
    {
        requests << u"delete"_s;
        // Removes the matching record and emits changed, so the list can follow.
        std::erase_if(history, [&](const TranslationRecord& r) { return r.id == id; });
        emit changed();
    }
    void refreshTranslationAvailability() override { ++availabilityRefreshes; }
};

// A finished translation with a page title and a web address, and no paste box asked for.
TranslationWindowSnapshot translated()
{
    TranslationWindowSnapshot s;
    s.translationSource = u"The meeting starts at 3:30 PM."_s;
    s.translationText = u"会議は午後3時30分に始まります。"_s;
    s.translationStatus = u"翻訳できました。元の英文はそのままです。"_s;
    s.translationSourceLabel = u"Safariで選択した英文"_s;
    s.translationPageTitle = u"Schedule"_s;
    s.translationPageURL = u"https://example.com/schedule"_s;
    s.showsPasteBox = false;
    return s;
}

class TranslationViewTest : public testing::Test {
protected:
    TranslationViewTest()
    {
        view.resize(600, 700);
        view.show();
        view.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    }

    template<typename W = QWidget>
    W* named(const char* name)
    {
        // Finds a descendant by object name; this returns null when no child has that name.
        return view.findChild<W*>(QString::fromLatin1(name));
    }
    // Visibility is judged relative to the view, including hidden ancestors inside it.
    bool shown(const char* name) { return named(name)->isVisibleTo(&view); }
    // Nested layouts pass their requests up one turn of the event loop at a time.
    static void settleLayouts()
    {
        // Five turns, so requests from the nested layouts in this view reach the top.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }

    FakeTranslationModel model;
    // Built with the model and declared after it, so the view is destroyed before the model.
    TranslationView view{model};
};

TEST_F(TranslationViewTest, ShowsEachSituation)
{
    // Nothing translated yet: the hint, no source, nothing to copy; the paste box open.
    TranslationWindowSnapshot idle;
    idle.translationStatus = u"英文を選択して Ctrl+Alt+T を押すか、「日本語に翻訳して」と話してください。"_s;
    model.publish(idle);
    EXPECT_FALSE(shown("translationSourceSection"));
    EXPECT_FALSE(shown("translationProgress"));
    EXPECT_EQ(named<QLabel>("translationStatus")->text(), idle.translationStatus);
    EXPECT_FALSE(shown("translationResult"));
    EXPECT_EQ(named<QLabel>("translationResultHint")->text(),
              u"英文を選択して「日本語に翻訳して」と話すと、ここに訳文が表示されます。"_s);
    EXPECT_FALSE(named("copyTranslation")->isEnabled());
    EXPECT_FALSE(named("exportTranslation")->isEnabled());
    EXPECT_FALSE(shown("cancelTranslation"));
    EXPECT_TRUE(view.pasteBox()->isOpen());
    EXPECT_FALSE(shown("translationHistoryNotice"));

    // Translating: the indicator, an empty result text (not a hint) and "中止".
    TranslationWindowSnapshot translating = translated();
    translating.phase = VoicePhase::translating;
    translating.translationText.clear();
    translating.translationStatus = u"このコンピューターで翻訳しています…（1/3）"_s;
    model.publish(translating);
    EXPECT_TRUE(shown("translationProgress"));
    EXPECT_TRUE(shown("translationResult"));
    EXPECT_FALSE(shown("translationResultHint"));
    EXPECT_TRUE(shown("cancelTranslation"));
    EXPECT_TRUE(named("cancelTranslation")->isEnabled());
    // The paste box folds while a translation runs.
    EXPECT_FALSE(view.pasteBox()->isOpen());
    translating.isCancelling = true;
    model.publish(translating);
    EXPECT_TRUE(shown("cancelTranslation"));
    // While cancelling, the button stays visible but cannot be pressed again.
    EXPECT_FALSE(named("cancelTranslation")->isEnabled());

    // Done: the source with its label and page link, the translation, copy and export.
    model.publish(translated());
    EXPECT_FALSE(shown("translationProgress"));
    EXPECT_FALSE(shown("cancelTranslation"));
    EXPECT_TRUE(shown("translationSourceSection"));
    EXPECT_EQ(named<QLabel>("translationSourceLabel")->text(), u"Safariで選択した英文"_s);
    EXPECT_EQ(named<SelectableText>("translationSourceText")->text(), translated().translationSource);
    EXPECT_TRUE(shown("translationSourceLink"));
    EXPECT_EQ(named<PageLink>("translationSourceLink")->title(), u"Schedule"_s);
    EXPECT_EQ(named<SelectableText>("translationResult")->text(), translated().translationText);
    EXPECT_TRUE(named("copyTranslation")->isEnabled());
    EXPECT_TRUE(named("exportTranslation")->isEnabled());

    // A reopened record that was cut: its note in the warning line.
    TranslationWindowSnapshot reopened = translated();
    reopened.translationHistoryNotice = u"原文が長いため、先頭20,000文字だけを保存しています。"_s;
    model.publish(reopened);
    EXPECT_TRUE(shown("translationHistoryNotice"));
}

TEST_F(TranslationViewTest, AnOpenViewFollowsAChangeOfLook)
{
    test::LookChange look;
    look.to(platform::ColorScheme::light);
    model.history = {TranslationRecord::make(u"Hello."_s, u"こんにちは。"_s, u"Safari"_s, {}, {})};
    model.publish(translated());
    look.to(platform::ColorScheme::dark);
    // leftInOtherLook lists widgets still styled for the other scheme; an empty list means every
    // widget followed the change.
    EXPECT_EQ(test::leftInOtherLook(view, platform::ColorScheme::dark), QStringList());
    EXPECT_EQ(view.palette().color(QPalette::Window), paletteColor(PaletteColor::canvas, platform::ColorScheme::dark));
    look.to(platform::ColorScheme::light);
    EXPECT_EQ(test::leftInOtherLook(view, platform::ColorScheme::light), QStringList());
}

TEST_F(TranslationViewTest, SourceLinkOnlyForWebAddresses)
{
    struct Case {
        QString title, address;
        std::optional<QString> link;
    };
    // A title is shown when present, and a missing title falls back to a generic label. An empty
    // address, a non-web scheme or unparsable text hides the link.
    const Case cases[] = {
        {u"Schedule"_s, u"https://example.com/a"_s, u"Schedule"_s},
        {{}, u"https://example.com/a"_s, u"ページを開く"_s},
        {u"Schedule"_s, {}, std::nullopt},
        {u"Schedule"_s, u"javascript:alert(1)"_s, std::nullopt},
        {u"Schedule"_s, u"not a url"_s, std::nullopt},
    };
    for (const Case& c : cases) {
        TranslationWindowSnapshot s = translated();
        s.translationPageTitle = c.title;
        s.translationPageURL = c.address;
        model.publish(s);
        EXPECT_EQ(shown("translationSourceLink"), c.link.has_value()) << c.address.toStdString();
        if (c.link) {
            EXPECT_EQ(named<PageLink>("translationSourceLink")->title(), *c.link);
        }
    }
}

TEST_F(TranslationViewTest, FailureWithoutSourceOpensAndFocusesThePasteBox)
{
    TranslationWindowSnapshot failed;
    failed.translationFailed = true;
    failed.translationFailedWithoutSource = true;
    failed.translationStatus = u"選択した英文を取得できませんでした。"_s;
    model.publish(failed);
    QCoreApplication::processEvents(); // the focusing step runs one turn later

    EXPECT_FALSE(shown("translationSourceSection"));
    EXPECT_TRUE(shown("translationResultHint"));
    EXPECT_FALSE(shown("translationResult"));
    EXPECT_TRUE(view.pasteBox()->isOpen());
    EXPECT_TRUE(view.pasteBox()->state().clipboardProminent);
    // Focus lands on the plain text edit inside the editor, hence the ancestor check.
    EXPECT_TRUE(view.pasteBox()->editor()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_FALSE(named("copyTranslation")->isEnabled());
}

TEST_F(TranslationViewTest, RequestsGoToTheModel)
{
    model.publish(TranslationWindowSnapshot{});
    QTest::keyClicks(view.pasteBox()->editor()->findChild<QPlainTextEdit*>(), u"Hi"_s);
    EXPECT_EQ(model.values.pastedEnglish, u"Hi"_s);
    // Lets the Translate button catch up with the new pasted text before it is clicked.
    QCoreApplication::processEvents();
    QTest::mouseClick(view.pasteBox()->translateButton(), Qt::LeftButton);
    QTest::mouseClick(view.pasteBox()->clipboardButton(), Qt::LeftButton);

    model.publish(translated());
    QTest::mouseClick(named<QPushButton>("exportTranslation"), Qt::LeftButton);
    TranslationWindowSnapshot translating = translated();
    translating.phase = VoicePhase::translating;
    model.publish(translating);
    QTest::mouseClick(named<QPushButton>("cancelTranslation"), Qt::LeftButton);

    EXPECT_EQ(model.requests, (QStringList{u"paste:H"_s, u"paste:Hi"_s, u"translatePastedText"_s,
                                           u"translateClipboard"_s, u"export"_s, u"cancel"_s}));
}

TEST_F(TranslationViewTest, CopyPutsExactlyTheTranslationOnTheClipboard)
{
    TranslationWindowSnapshot s = translated();
    // Leading and trailing spaces and the line break must reach the clipboard unchanged.
    s.translationText = u"  一行目\n二行目  "_s;
    model.publish(s);
    QGuiApplication::clipboard()->setText(u"前の内容"_s);
    QTest::mouseClick(named<QPushButton>("copyTranslation"), Qt::LeftButton);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), s.translationText);
    // Only plain text is offered, with no rich-text format.
    EXPECT_EQ(data->formats(), QStringList{u"text/plain"_s});
    // Copying leaves the status line as it was.
    EXPECT_EQ(named<QLabel>("translationStatus")->text(), s.translationStatus);
}

TEST_F(TranslationViewTest, CloseButtonAndEscapeAskToClose)
{
    model.publish(translated());
    QSignalSpy close(&view, &TranslationView::closeRequested);
    QTest::mouseClick(named<QPushButton>("closeTranslation"), Qt::LeftButton);
    EXPECT_EQ(close.count(), 1);

    named<QPushButton>("copyTranslation")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(close.count(), 2);

    // In the paste editor too (the editor sends it itself, once).
    view.pasteBox()->setExpanded(true);
    QCoreApplication::processEvents();
    QTest::keyClick(view.pasteBox()->editor()->findChild<QPlainTextEdit*>(), Qt::Key_Escape);
    // Exactly one more request: the Escape handled by the editor is not counted again by the view.
    EXPECT_EQ(close.count(), 3);
}

TEST_F(TranslationViewTest, HistoryFollowsTheSettingAndOpensRecords)
{
    model.history = {TranslationRecord::make(u"One."_s, u"一。"_s, u"Safari"_s, {}, {}),
                     TranslationRecord::make(u"Two."_s, u"二。"_s, u"Safari"_s, {}, {})};
    TranslationWindowSnapshot keeping = translated();
    model.publish(keeping);
    EXPECT_TRUE(view.historyList()->isVisibleTo(&view));
    EXPECT_EQ(view.historyList()->rows().size(), 2);
    EXPECT_EQ(named<QLabel>("translationCaption")->text(),
              u"元の英文を書き換えません。翻訳は履歴に残ります（設定で切れます）。"_s);

    // Refused (busy, or the record is gone): nothing changes.
    model.acceptsRecords = false;
    view.openHistoryRecord(model.history[0].id);
    // The revision counts successful openings, so a refused record leaves it at 0.
    EXPECT_EQ(view.historyDisplayRevision(), 0);

    // Opened: a fresh display, scrolled to the top.
    model.acceptsRecords = true;
    view.resize(600, 300);
    QCoreApplication::processEvents();
    // Scrolls to the bottom first, so the return to the top is observable.
    view.scrollArea()->verticalScrollBar()->setValue(view.scrollArea()->verticalScrollBar()->maximum());
    view.openHistoryRecord(model.history[0].id);
    EXPECT_EQ(view.historyDisplayRevision(), 1);
    EXPECT_EQ(view.scrollArea()->verticalScrollBar()->value(), 0);

    // A row's delete goes to the model and the list follows.
    emit view.historyList()->deleteRecord(model.history[1].id);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.historyList()->rows().size(), 1);

    TranslationWindowSnapshot notKeeping = keeping;
    notKeeping.keepsTranslationHistory = false;
    model.publish(notKeeping);
    EXPECT_FALSE(view.historyList()->isVisibleTo(&view));
    // Without history keeping, the caption says the translation disappears when the view is
    // closed.
    EXPECT_EQ(named<QLabel>("translationCaption")->text(), u"元の英文を書き換えません。翻訳表示を閉じると消えます。"_s);
}

TEST_F(TranslationViewTest, TextAreasKeepTheirHeightLimits)
{
    TranslationWindowSnapshot s = translated();
    s.translationSource = QStringList(40, u"A long line of the English source text."_s).join(u'\n');
    model.publish(s);
    // The result area's maximum height grows with the view: 180 at a height of 300, 450 at 1000.
    for (const auto& [height, limit] : {std::pair{300, 180}, std::pair{1000, 450}}) {
        view.resize(600, height);
        settleLayouts();
        EXPECT_EQ(view.resultArea()->maximumHeight(), limit) << height;
        EXPECT_GE(view.resultArea()->height(), TranslationResultHeight::minimum) << height;
    }
    // Forty source lines fill the source area up to its cap.
    EXPECT_EQ(view.sourceArea()->height(), translationSourceMaximumHeight);

    s.translationSource = u"One line."_s;
    model.publish(s);
    settleLayouts();
    // A single line lets the source area shrink below its cap.
    EXPECT_LT(view.sourceArea()->height(), translationSourceMaximumHeight);
}

} // namespace
