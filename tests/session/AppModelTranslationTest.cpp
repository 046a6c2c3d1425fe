/*
 * Tests how the session model translates English into Japanese from each entry point: a captured
 * selection, the paste box, the clipboard, the built-in sample and a spoken command. The
 * Translation fixture replaces the desktop's clipboard hooks with closures over its own fields.
 * Each test can therefore script the clipboard's text, its reported types and whether a restore is
 * pending, and count how often the text was read. Tests start work through the model's public
 * entry points and move the fixture's clock with settle, after and reaches. They then check the
 * phase, the status texts, the translation view's fields and the saved history, expecting each
 * result to be "訳:" followed by the source.
 */
#include "SessionFixture.h"

#include "platform/desktop/Clipboard.h"
#include "session/TranslationController.h"
#include "support/QtPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// Expected as both the source and, after "訳:", the translated text whenever
// insertTranslationSample is used.
const QString sample = u"Do not send the email. The meeting starts at 3:30 PM on September 10."_s;

struct Translation : test::SessionFixture, ::testing::Test {
    // The clipboard as the closures report it, and what was read of it.
    std::optional<QString> clipboardText;
    // Types the clipboard reports; a concealment marker among them must stop the text from being
    // read at all.
    QStringList clipboardTypes;
    // Counts readClipboardText calls, so a test can prove the text was never read, or read exactly
    // once.
    int clipboardReads = 0;
    // Returned by clipboardRestorePending; while true, a clipboard translation has to wait for
    // awaitClipboardRestore before reading.
    bool restorePending = false;
    // Set only at the end of awaitClipboardRestore, so a test can tell whether the one-second wait
    // has completed.
    bool restored = false;
    // Counts translationShowRequested emissions; built() connects it, and tests reset it before
    // each row.
    int shows = 0;

    Translation()
    {
        // A fixed process id, distinct from the pid 500 given to every snapshot made by
        // selectionIn.
        desktop.ownProcessId = [] { return qint32(99); };
        desktop.readClipboardText = [this] {
            ++clipboardReads;
            return clipboardText;
        };
        desktop.readClipboardTypes = [this] { return clipboardTypes; };
        desktop.clipboardRestorePending = [this] { return restorePending; };
        // Simulates a restore that takes one simulated second, then clears the pending flag and
        // puts the user's text back. A read after the wait therefore sees "The user's own text."
        // instead of the pasted dictation.
        desktop.awaitClipboardRestore = [this]() -> QCoro::Task<void> {
            co_await core::sleepFor(core::seconds(1.0));
            restorePending = false;
            restored = true;
            clipboardText = u"The user's own text."_s; // put back over Parlo's paste
        };
    }

    // Use this instead of build() so show requests are counted from the model's first moment.
    AppModel& built()
    {
        AppModel& model = build();
        QObject::connect(&model, &AppModel::translationShowRequested, [this] { ++shows; });
        return model;
    }

    // A snapshot with fixed pid, title and page URL; only the app name and text vary between
    // tests.
    static SelectedTextSnapshot selectionIn(const QString& app, const QString& text = u"Hello world."_s)
    {
        SelectedTextSnapshot snapshot;
        snapshot.text = text;
        snapshot.appName = app;
        snapshot.pid = 500;
        snapshot.windowTitle = u"Example page"_s;
        snapshot.pageURL = u"https://example.com/a"_s;
        return snapshot;
    }

    // Waits for idle, then settles, so trailing work such as saving history and the final statuses
    // is done before checks. The ASSERT only aborts this helper, not the calling test.
    void finishes()
    {
        ASSERT_TRUE(reaches(VoicePhase::idle));
        settle();
    }
};

// One table drives every entry point. Each row is checked for the same in-progress and final
// statuses, the view's fields, one show request and one history record on disk.
TEST_F(Translation, EverySourceIsTranslatedRecordedAndLabelled)
{
    // act starts the translation; source is the text expected after trimming; label feeds the
    // status wording; sourceLabel is what translationSourceLabel returns.
    struct Row {
        const char* name;
        std::function<void(AppModel&)> act;
        QString source, appName, label, sourceLabel;
    };
    const Row rows[] = {
        {"selection by shortcut",
         [this](AppModel& model) {
             selection = selectionIn(u"Firefox"_s);
             model.handleTranslateHotkey();
         },
         u"Hello world."_s, u"Firefox"_s, u"選択した英文"_s, u"Firefoxで選択した英文"_s},
        {"paste box",
         [](AppModel& model) {
             // Surrounding whitespace is trimmed ("  Paste me.\n" becomes "Paste me."), and the
             // box is emptied once the text is taken.
             model.pastedEnglish.set(u"  Paste me.\n"_s);
             model.translatePastedText();
             EXPECT_EQ(model.pastedEnglish.get(), QString());
         },
         u"Paste me."_s, u"貼り付け"_s, u"貼り付けた英文"_s, u"貼り付けた英文"_s},
        {"clipboard",
         [this](AppModel& model) {
             // The clipboard path must leave whatever is typed in the paste box untouched.
             clipboardText = u"Copied text."_s;
             model.pastedEnglish.set(u"typed, kept"_s);
             model.translateClipboard();
             EXPECT_EQ(model.pastedEnglish.get(), u"typed, kept"_s);
         },
         u"Copied text."_s, u"貼り付け"_s, u"貼り付けた英文"_s, u"貼り付けた英文"_s},
        {"sample", [](AppModel& model) { model.insertTranslationSample(); }, sample, u"例文"_s, u"選択した英文"_s,
         u"例文で選択した英文"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts without a history file, so load() returning exactly one record proves
        // this row saved one.
        QFile::remove(history.url());
        AppModel& model = built();
        shows = 0;
        // The one-second delay keeps the phase at translating long enough to check the in-progress
        // statuses after settle.
        translation->setTranslationDelay(core::seconds(1.0));
        row.act(model);
        // The phase changes within the call itself, before any settling.
        EXPECT_EQ(model.phase.get(), VoicePhase::translating);
        // Lets the translation task start and publish its progress statuses while the delayed
        // translator has not yet answered.
        settle();
        EXPECT_EQ(model.status.get(), row.label + u"を日本語に翻訳しています…"_s);
        EXPECT_EQ(model.translationStatus.get(), u"このコンピューターで翻訳しています…"_s);
        finishes();
        EXPECT_EQ(model.translationSource.get(), row.source);
        EXPECT_EQ(model.translationText.get(), u"訳:"_s + row.source);
        EXPECT_EQ(model.translationAppName.get(), row.appName);
        EXPECT_FALSE(model.translationFailed.get());
        EXPECT_EQ(model.translationStatus.get(), u"翻訳できました。元の英文はそのままです。"_s);
        EXPECT_EQ(model.status.get(), row.label + u"を日本語に翻訳しました。翻訳の表示で確認できます。"_s);
        EXPECT_EQ(model.translationSourceLabel(), row.sourceLabel);
        EXPECT_EQ(shows, 1);
        ASSERT_EQ(model.translationHistory.get().size(), 1u);
        EXPECT_EQ(model.translationHistory.get().front().source, row.source);
        EXPECT_EQ(model.translationHistory.get().front().appName, row.appName);
        EXPECT_EQ(history.load().size(), 1u);
    }
}

TEST_F(Translation, TheSpokenCommandTranslatesTheSelectionOfItsSession)
{
    selection = selectionIn(u"Mail"_s);
    // The fake recognizer returns the spoken command, which should translate the session's
    // selection.
    apple->prepared = true;
    apple->finishResult = u"これを日本語に翻訳して"_s;
    AppModel& model = built();
    // The phase the translation is published in.
    std::optional<VoicePhase> translatedIn;
    // Records the phase when the translation text first appears, to show that it is published
    // before the session returns to idle.
    QObject::connect(&model, &AppModel::translationChanged, [&] {
        if (!translatedIn && !model.translationText.get().isEmpty())
            translatedIn = model.phase.get();
    });
    model.toggleRecording(true);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    model.toggleRecording(false);
    finishes();
    EXPECT_EQ(model.translationText.get(), u"訳:Hello world."_s);
    EXPECT_EQ(model.translationPageTitle.get(), u"Example page"_s);
    EXPECT_EQ(model.translationPageURL.get(), u"https://example.com/a"_s);
    EXPECT_EQ(translatedIn, VoicePhase::translating); // the pipeline completes the session
}

// Both a missing selection and a capture error end as a shown failure: no translator request, one
// show request, and the paste box offered.
TEST_F(Translation, ANoSelectionOrAFailedCaptureIsShownInTheView)
{
    const QString hint = u"コピーした英文や貼り付けた英文は、翻訳の表示で翻訳できます。"_s;
    const QString noSelection
        = u"選択した英文を取得できませんでした。英文が選択されていないか、このアプリが選択文字の取得に対応していない可能性があります。"_s;
    const SelectedTextCaptureError timedOut{SelectedTextCaptureError::Kind::timedOut};
    struct Row {
        SelectedTextCapture capture;
        QString message;
    };
    // std::nullopt means nothing was selected; the unexpected value carries a timed-out capture
    // error whose own description becomes the message.
    const Row rows[] = {{std::nullopt, noSelection}, {core::unexpected(timedOut), timedOut.description()}};
    for (const Row& row : rows) {
        AppModel& model = built();
        shows = 0;
        selection = row.capture;
        model.handleTranslateHotkey();
        finishes();
        EXPECT_TRUE(model.translationFailed.get());
        EXPECT_EQ(model.translationStatus.get(), row.message);
        // The general status appends a hint about the other inputs to the failure message.
        EXPECT_EQ(model.status.get(), row.message + hint);
        EXPECT_TRUE(model.translationFailedWithoutSource());
        EXPECT_TRUE(model.showsPasteBox());
        EXPECT_EQ(shows, 1);
        EXPECT_TRUE(translation->requests().isEmpty());
    }
}

TEST_F(Translation, EntryPointsActOnlyWhenIdle)
{
    AppModel& model = built();
    selection = selectionIn(u"Firefox"_s);
    clipboardText = u"Copied."_s;
    model.pastedEnglish.set(u"Pasted."_s);
    for (VoicePhase busy : {VoicePhase::recording, VoicePhase::polishing}) {
        // Returns to idle before entering each busy phase, so both recording and polishing are
        // tested from the same start.
        ASSERT_TRUE(enter(VoicePhase::idle));
        ASSERT_TRUE(enter(busy));
        // A known status; any entry point that acted would overwrite it.
        model.showShellNotice(u"録音中"_s);
        model.handleTranslateHotkey();
        model.translatePastedText();
        model.translateClipboard();
        model.insertTranslationSample();
        settle();
        EXPECT_EQ(model.phase.get(), busy);
        EXPECT_EQ(model.status.get(), u"録音中"_s);
    }
    // No entry point read the clipboard, requested the view or sent text to the translator in
    // either busy phase.
    EXPECT_EQ(clipboardReads, 0);
    EXPECT_EQ(shows, 0);
    EXPECT_TRUE(translation->requests().isEmpty());
}

TEST_F(Translation, InputIsCheckedWithTheWordingOfItsSource)
{
    // Exactly 60,000 characters, the longest text accepted; one more character is rejected.
    const QString limit = QString(60'000, u'a');
    struct Row {
        std::optional<QString> text;
        bool clipboard;
        QString outcome; // the message, or the accepted text
        bool accepted;
    };
    // Rows cover blank paste, an empty clipboard, Japanese-only text, full-width letters (not
    // counted as English), the limit padded with whitespace (accepted once trimmed), and one
    // character over the limit. The wording differs between the paste box and the clipboard.
    const Row rows[] = {
        {u" \n\t "_s, false, u"翻訳する英文を欄に貼り付けるか、入力してください。"_s, false},
        {std::nullopt, true, u"クリップボードに文字がありません。英文をコピーしてから、もう一度お試しください。"_s, false},
        {u"日本語だけの文章です。"_s, false, u"欄の文字に英文が見当たりません。英語の文章を貼り付けてください。"_s, false},
        {u"ｆｕｌｌ　ｗｉｄｔｈ"_s, true,
         u"クリップボードの文字に英文が見当たりません。英文をコピーしてから、もう一度お試しください。"_s, false},
        {u"\n"_s + limit + u"  "_s, false, limit, true},
        {limit + u"b"_s, false, u"貼り付けた英文が長すぎます。60,000文字以内にしてください。"_s, false},
        {limit + u"b"_s, true, u"クリップボードの英文が長すぎます。60,000文字以内にしてください。"_s, false},
    };
    for (const Row& row : rows) {
        // Rows are named in failure output by the first 40 characters of their expected outcome.
        SCOPED_TRACE(row.outcome.left(40).toStdString());
        const auto checked = TranslationController::validateTranslationInput(row.text, row.clipboard);
        ASSERT_EQ(checked.hasValue(), row.accepted);
        EXPECT_EQ(row.accepted ? *checked : checked.error(), row.outcome);
    }

    // Through the model, a rejected paste shows its message in pasteNotice, keeps the typed text
    // and stays idle.
    AppModel& model = built();
    model.pastedEnglish.set(u"日本語だけ"_s);
    model.translatePastedText();
    EXPECT_EQ(model.pasteNotice.get(), u"欄の文字に英文が見当たりません。英語の文章を貼り付けてください。"_s);
    EXPECT_EQ(model.pastedEnglish.get(), u"日本語だけ"_s); // left as typed
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);
}

TEST_F(Translation, AClipboardMarkedNotToBeKeptIsNeverRead)
{
    const QString refusal = u"クリップボードの内容はパスワードなど記録しない指定の付いたコピーのため、読み取りません。"
                            u"翻訳する英文をコピーし直すか、欄に貼り付けてください。"_s;
    // Three type markers, each of which on its own must make the model refuse to read the
    // clipboard.
    for (const QString& marker : {platform::concealedClipboardType, u"org.nspasteboard.TransientType"_s,
                                  platform::passwordManagerHintType}) {
        SCOPED_TRACE(marker.toStdString());
        AppModel& model = built();
        clipboardText = u"plain English password"_s;
        clipboardTypes = {u"text/plain"_s, marker};
        // Reset on every row so the zero below belongs to this marker alone.
        clipboardReads = 0;
        model.translateClipboard();
        settle();
        EXPECT_EQ(model.pasteNotice.get(), refusal);
        // The types are checked before any read, so the text marked not to be kept is never
        // fetched.
        EXPECT_EQ(clipboardReads, 0);
        EXPECT_EQ(model.phase.get(), VoicePhase::idle);
    }
}

TEST_F(Translation, TheClipboardIsReadOnlyAfterAPendingRestore)
{
    AppModel& model = built();
    clipboardText = u"Parlo's pasted dictation"_s;
    // While the pasted dictation is still on the clipboard, reading it now would translate that
    // instead of the user's text.
    restorePending = true;
    model.pasteNotice.set(u"前の注意"_s);
    model.translateClipboard();
    settle();
    model.translateClipboard(); // a second request replaces the first
    // Starting a clipboard translation clears the earlier notice, and nothing has been read yet.
    EXPECT_EQ(model.pasteNotice.get(), QString());
    EXPECT_EQ(clipboardReads, 0);
    // Halfway through the one-second restore, the model is still idle and waiting.
    after(core::seconds(0.5));
    EXPECT_FALSE(restored);
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);

    // Translation begins only after the restore has finished.
    ASSERT_TRUE(test::runUntil([&] { return model.phase.get() == VoicePhase::translating; }));
    EXPECT_TRUE(restored);
    finishes();
    EXPECT_EQ(clipboardReads, 1);
    // The translator receives the restored text, read once, not the dictation that was pending.
    EXPECT_EQ(translation->requests(), QStringList{u"The user's own text."_s});
    // The wait is over: nothing reads the clipboard again later.
    after(core::seconds(2.0));
    EXPECT_EQ(clipboardReads, 1);
}

TEST_F(Translation, TheGlossaryIsAppliedAndNamedInTheStatus)
{
    AppModel& model = built();
    // Five term pairs; only those present in the text count as applied.
    model.translationGlossary.set(u"Alpha=アルファ\nBeta=ベータ\nGamma=ガンマ\nDelta=デルタ\nEpsilon=イプシロン"_s);
    model.pastedEnglish.set(u"Alpha and Beta."_s);
    model.translatePastedText();
    finishes();
    // The translator receives the text with terms replaced, while the view and the history keep
    // the English as given.
    EXPECT_EQ(translation->requests(), QStringList{u"アルファ and ベータ."_s});
    // The status counts the applied terms and names them in their order of appearance.
    EXPECT_EQ(model.translationStatus.get(), u"翻訳できました。用語 2 件（Alpha・Beta）を反映しました。"_s);
    EXPECT_EQ(model.translationSource.get(), u"Alpha and Beta."_s); // the English as given
    EXPECT_EQ(model.translationHistory.get().front().source, u"Alpha and Beta."_s);

    model.pastedEnglish.set(u"Epsilon Delta Gamma Beta Alpha"_s);
    model.translatePastedText();
    finishes();
    const QString status = model.translationStatus.get();
    // All five terms apply, but two '・' separators mean the brackets name fewer than all five,
    // which would need four.
    EXPECT_TRUE(status.startsWith(u"翻訳できました。用語 5 件（"_s)) << status.toStdString();
    EXPECT_EQ(status.count(u'・'), 2);
}

TEST_F(Translation, AGlossaryThatMultipliesTheTextIsLeftOutAndSaidSo)
{
    AppModel& model = built();
    // many is "a" followed by 118 more " a", 237 characters in all; each of the seven entries
    // would replace the one-letter input with it.
    QString many = u"a"_s;
    for (int i = 1; i < 119; ++i)
        many += u" a"_s;
    QStringList lines;
    for (int i = 0; i < 7; ++i)
        lines << u"a="_s + many;
    model.translationGlossary.set(lines.join(u'\n'));
    model.pastedEnglish.set(u"a"_s);
    model.translatePastedText();
    finishes();
    // The glossary is dropped entirely and the text is sent as typed, with the status saying why.
    EXPECT_EQ(translation->requests(), QStringList{u"a"_s});
    EXPECT_EQ(model.translationStatus.get(),
              u"翻訳できました。ただし用語集を当てはめると英文が長くなりすぎるため、今回は用語集を使っていません。"_s);
}

TEST_F(Translation, TranslatorErrorsAreShownAsTheyStand)
{
    // A pair that is supported but not installed makes the translation fail, asking for the model
    // to be prepared.
    translation->setStatus(platform::LanguagePairStatus::supported);
    AppModel& model = built();
    model.insertTranslationSample();
    finishes();
    const QString needsModel = u"英語・日本語の翻訳モデルが必要です。Parloの設定から「翻訳モデルを準備」を押してください。"_s;
    EXPECT_TRUE(model.translationFailed.get());
    EXPECT_EQ(model.translationStatus.get(), needsModel);
    EXPECT_EQ(model.status.get(), needsModel);
    // The sample source is still shown, so this failure is not one without a source, and no
    // history record is made.
    EXPECT_FALSE(model.translationFailedWithoutSource()); // the source is shown
    EXPECT_TRUE(model.translationHistory.get().empty());
}

TEST_F(Translation, HistoryKeepsOneRecordPerRepeatAndNoneWhenSwitchedOff)
{
    AppModel& model = built();
    // The same text translated twice is kept as a single history record.
    for (int i = 0; i < 2; ++i) {
        model.pastedEnglish.set(u"Same text."_s);
        model.translatePastedText();
        finishes();
    }
    EXPECT_EQ(model.translationHistory.get().size(), 1u);

    QFile::remove(history.url());
    // With history switched off, a translation still shows its result but neither records it nor
    // writes the file.
    model.keepsTranslationHistory.set(false);
    model.translationHistory.set({});
    model.pastedEnglish.set(u"Private text."_s);
    model.translatePastedText();
    finishes();
    EXPECT_EQ(model.translationText.get(), u"訳:Private text."_s);
    EXPECT_TRUE(model.translationHistory.get().empty());
    EXPECT_FALSE(QFile::exists(history.url()));
}

TEST_F(Translation, AHistoryThatCannotBeSavedIsNoted)
{
    AppModel& model = built();
    // A non-empty directory with the history file's name, so writing the file there fails.
    ASSERT_TRUE(QDir(folder.path()).mkpath(u"translation-history.json/inside"_s));
    model.insertTranslationSample();
    finishes();
    EXPECT_EQ(model.translationText.get(), u"訳:"_s + sample);
    // The record stays in memory, and the save failure is reported in translationHistoryNotice.
    EXPECT_EQ(model.translationHistory.get().size(), 1u); // kept in memory
    EXPECT_TRUE(model.translationHistoryNotice.get().startsWith(u"翻訳履歴を保存できませんでした"_s))
        << model.translationHistoryNotice.get().toStdString();
}

TEST_F(Translation, ACancelledTranslationLeavesNoResultOrRecord)
{
    // The five-second answer delay leaves time to cancel while the translation is in progress.
    translation->setTranslationDelay(core::seconds(5.0));
    AppModel& model = built();
    model.insertTranslationSample();
    after(core::seconds(1.0));
    ASSERT_EQ(model.phase.get(), VoicePhase::translating);
    model.cancelOperation();
    // Waiting past the delay shows that the late answer is dropped, not shown or recorded.
    after(core::seconds(10.0));
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);
    EXPECT_EQ(model.translationText.get(), QString());
    EXPECT_EQ(model.translationStatus.get(), u"翻訳を中止しました。"_s);
    EXPECT_EQ(model.status.get(), u"翻訳を中止しました。"_s);
    EXPECT_TRUE(model.translationHistory.get().empty());
}

// The translation's task begins in a later turn; a cancel before then must still read
// as cancelled, and nothing of the translation may run afterwards.
TEST_F(Translation, ACancelBeforeTheTranslationBeginsStaysCancelled)
{
    translation->setTranslationDelay(core::seconds(5.0));
    AppModel& model = built();
    model.pastedEnglish.set(u"Hello world."_s);
    // No settle before cancelling: the phase is already translating, but the task has not begun.
    model.translatePastedText();
    ASSERT_EQ(model.phase.get(), VoicePhase::translating);
    model.cancelOperation();
    after(core::seconds(10.0));
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);
    // The cancel has fully finished, not left half-done waiting for a task that never ran.
    EXPECT_FALSE(model.isCancelling.get());
    EXPECT_EQ(model.translationStatus.get(), u"翻訳を中止しました。"_s);
    EXPECT_EQ(model.status.get(), u"翻訳を中止しました。"_s);
    EXPECT_EQ(model.translationText.get(), QString());
    EXPECT_TRUE(model.translationHistory.get().empty());
}

TEST_F(Translation, ClosingTheViewStopsAndClearsIt)
{
    translation->setTranslationDelay(core::seconds(5.0));
    AppModel& model = built();
    model.insertTranslationSample();
    after(core::seconds(1.0));
    model.pasteNotice.set(u"注意"_s);
    // Clearing the view mid-translation stops it, discards the pending answer, clears the notice
    // and restores the hint as status.
    model.clearTranslation();
    after(core::seconds(10.0));
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);
    EXPECT_EQ(model.translationSource.get(), QString());
    EXPECT_EQ(model.translationAppName.get(), QString());
    EXPECT_EQ(model.translationText.get(), QString());
    EXPECT_EQ(model.pasteNotice.get(), QString());
    EXPECT_EQ(model.translationStatus.get(), model.translationHint());
    EXPECT_TRUE(model.translationHistory.get().empty());
}

TEST_F(Translation, HistoryRecordsAreShownOnlyWhenIdleAndDeletedAnytime)
{
    AppModel& model = built();
    // A 20,001-character source, long enough that the record's truncationNote is non-empty, as
    // checked below.
    TranslationRecord record = TranslationRecord::make(QString(20'001, u'x'), u"訳"_s, u"Firefox"_s, u"Page"_s,
                                                       u"https://example.com"_s);
    const TranslationRecord other = TranslationRecord::make(u"Other"_s, u"他"_s, {}, {}, {});
    model.translationHistory.set({record, other});

    ASSERT_TRUE(enter(VoicePhase::recording));
    // Records are refused while busy, and an unknown id is refused even when idle.
    EXPECT_FALSE(model.showTranslationRecord(record.id));
    EXPECT_EQ(model.translationSource.get(), QString());
    ASSERT_TRUE(enter(VoicePhase::idle));
    EXPECT_FALSE(model.showTranslationRecord(QUuid::createUuid()));

    // Set beforehand to show that displaying a record clears the failed flag.
    model.translationFailed.set(true);
    ASSERT_TRUE(model.showTranslationRecord(record.id));
    EXPECT_EQ(model.translationSource.get(), record.source);
    EXPECT_EQ(model.translationText.get(), u"訳"_s);
    EXPECT_EQ(model.translationSourceLabel(), u"Firefoxで選択した英文"_s);
    EXPECT_FALSE(model.translationFailed.get());
    EXPECT_EQ(model.translationHistoryNotice.get(), record.truncationNote());
    EXPECT_FALSE(record.truncationNote().isEmpty());
    EXPECT_EQ(model.translationStatus.get(), u"履歴の翻訳を表示しています。"_s);
    EXPECT_FALSE(model.showsPasteBox());

    // Deleting is allowed even while translating, and it updates both memory and the saved file.
    ASSERT_TRUE(enter(VoicePhase::translating));
    model.deleteTranslationRecord(record.id);
    ASSERT_EQ(model.translationHistory.get().size(), 1u);
    EXPECT_EQ(model.translationHistory.get().front().id, other.id);
    ASSERT_EQ(history.load().size(), 1u);
}

TEST_F(Translation, ProgressAndModelStatus)
{
    AppModel& model = built();
    // The progress the translator reports (through what the translation hands it).
    ASSERT_TRUE(enter(VoicePhase::translating));
    // Keeps the progress callback of a translation that is then abandoned.
    settle(); // the translation has begun and handed the translator its progress
    const LocalTranslationBackend::Progress earlier = translator.onProgress();
    ASSERT_TRUE(enter(VoicePhase::idle));
    model.clearTranslation();
    // A callback from an abandoned translation must not change the status after the view is
    // cleared.
    earlier(2, 3);
    EXPECT_EQ(model.translationStatus.get(), model.translationHint()); // only while translating
    ASSERT_TRUE(enter(VoicePhase::translating));
    settle();
    // The current translation's callback reports progress as a "(2/3)" count.
    translator.onProgress()(2, 3);
    EXPECT_EQ(model.translationStatus.get(), u"このコンピューターで翻訳しています…（2/3）"_s);

    // Each language-pair status maps to its own model status text.
    const std::pair<platform::LanguagePairStatus, QString> rows[] = {
        {platform::LanguagePairStatus::installed, u"英語 → 日本語：準備済み（このコンピューター内で翻訳）"_s},
        {platform::LanguagePairStatus::supported, u"英語・日本語の翻訳モデルが必要です。"_s},
        {platform::LanguagePairStatus::unsupported, u"このコンピューターでは英語 → 日本語の翻訳を利用できません。"_s},
    };
    for (const auto& [pairStatus, text] : rows) {
        translation->setStatus(pairStatus);
        test::resultOf(model.refreshTranslationModelStatus());
        EXPECT_EQ(model.translationModelStatus.get(), text);
    }
}

// The newest refresh of the model status answers: an earlier one still asking when a
// newer one lands leaves it alone.
TEST_F(Translation, AnEarlierModelStatusRefreshGivesWayToANewerOne)
{
    AppModel& model = built();
    settle();
    translation->setStatus(platform::LanguagePairStatus::supported);
    // The first refresh's query takes two simulated seconds; the second answers at once.
    translation->setStatusDelay(core::seconds(2));
    const core::TaskHandle<void> earlier = model.refreshTranslationModelStatus();
    settle(); // it has asked and waits for the answer
    translation->setStatus(platform::LanguagePairStatus::installed);
    translation->setStatusDelay(core::Duration::zero());
    test::resultOf(model.refreshTranslationModelStatus());
    const QString installed = u"英語 → 日本語：準備済み（このコンピューター内で翻訳）"_s;
    EXPECT_EQ(model.translationModelStatus.get(), installed);
    // The earlier query, still waiting, will answer "supported" when it lands.
    translation->setStatus(platform::LanguagePairStatus::supported); // what the earlier query answers, late
    // Past the earlier query's delay, its late answer must not overwrite either the text or the
    // availability set by the newer refresh.
    after(core::seconds(3));
    ASSERT_TRUE(earlier.isFinished());
    EXPECT_EQ(model.translationModelStatus.get(), installed);
    EXPECT_EQ(model.translationAvailability.get(), TranslationAvailability::installed);
}

} // namespace
