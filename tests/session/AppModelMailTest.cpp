/*
 * Tests the reply and new-mail flows of AppModel. The Mail fixture replaces each desktop hook with
 * a closure that reports the fields below and records what it was asked, so a test sets those
 * fields, presses a key and then reads the records. A reply first chooses a message: a
 * message-like selection, otherwise the mail application's selected message, otherwise the last
 * reply source, then the preview. It then records speech, and finishing turns that speech into a
 * draft through the fake language model. NewMail dictates in the email style with `opensMailApp`
 * set, and checks how the text reaches the mail application, either by script or by a mailto
 * draft.
 */
#include "SessionFixture.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using platform::FakeLanguageModel;

namespace {


struct Mail : test::SessionFixture, ::testing::Test {
    // The desktop's mail side as the closures report it, and what was asked of it.
    std::optional<platform::RunningApplication> frontmost;
    std::optional<SelectedTextSnapshot> readableSelection;
    // Counts calls to `readSelectedText`, so a test can tell whether the selection was consulted
    // at all.
    int selectionReads = 0;
    // By default the mail application is not running, so a reply finds no mail unless a test sets
    // one.
    AppModelPlatform::SelectedMail selectedMail
        = core::unexpected(MailReader::Failure{MailReader::Failure::Kind::notRunning, {}});
    // Each limit passed to `readSelectedMail`, one entry per read.
    QList<qint64> mailReads;
    QString mailAppName = u"Thunderbird"_s;
    bool appleMail = false;
    bool mailtoOpens = true;
    QList<std::pair<QString, QString>> mailtoDrafts; // subject, body
    // `std::nullopt` means the scripted compose succeeded; a string is the error it reports.
    std::optional<QString> composeFailure;
    QList<QStringList> composed; // subject, content, sender

    Mail()
    {
        // Selects the fake `apple` recogniser and marks it prepared, so a recording can start at
        // once.
        defaults.set("recognitionModel", "apple");
        apple->prepared = true;
        // 99 is this process's own pid; a row uses it to make this process the frontmost
        // application.
        desktop.ownProcessId = [] { return qint32(99); };
        desktop.frontmostApplication = [this] { return frontmost; };
        desktop.readSelectedText = [this] {
            ++selectionReads;
            return readableSelection;
        };
        desktop.readSelectedMail = [this](qint64 limit) -> QCoro::Task<AppModelPlatform::SelectedMail> {
            mailReads.append(limit);
            co_return selectedMail;
        };
        desktop.defaultMailAppName = [this] { return mailAppName; };
        desktop.defaultMailAppIsAppleMail = [this] { return appleMail; };
        desktop.openMailtoDraft = [this](QString subject, QString body) -> QCoro::Task<bool> {
            mailtoDrafts.append({subject, body});
            co_return mailtoOpens;
        };
        desktop.composeMail = [this](QString subject, QString content,
                                     QString sender) -> QCoro::Task<std::optional<QString>> {
            composed.append({subject, content, sender});
            co_return composeFailure;
        };
    }

    // The identifier doubles as the display name. The default pid 300 matches the pid in
    // `selectionOf`.
    static platform::RunningApplication application(const QString& identifier, qint32 pid = 300)
    {
        return {.pid = pid, .applicationId = identifier, .localizedName = identifier, .bundlePath = {}};
    }

    static SelectedTextSnapshot selectionOf(const QString& text)
    {
        SelectedTextSnapshot snapshot;
        snapshot.text = text;
        snapshot.appName = u"Slack"_s;
        snapshot.pid = 300;
        snapshot.windowTitle = u"#general"_s;
        return snapshot;
    }

    // A mail with a sender and a message ID. It serves as the selected mail and as the expected
    // reply source.
    static ReplySource mailFromYamada()
    {
        ReplySource source;
        source.kind = ReplySource::Kind::appleMail;
        source.subject = u"打ち合わせの件"_s;
        source.sender = u"山田 太郎 <yamada@example.com>"_s;
        source.body = u"来週の打ち合わせは可能でしょうか。"_s;
        source.messageID = u"<m1@example.com>"_s;
        source.appName = u"メール"_s;
        return source;
    }

    EmailFormat format() const
    {
        EmailFormat format;
        format.opening = u"お世話になっております。"_s;
        format.closing = u"よろしくお願いいたします。"_s;
        format.signature = u"佐藤"_s;
        return format;
    }

    // Presses the reply key and lets the choice of message run.
    void pressReply(AppModel& model)
    {
        model.handleReplyHotkeyPress();
        settle();
    }

    // Answers the chosen message by saying `spoken`, and lets the draft be written.
    void dictateReply(AppModel& model, const QString& spoken)
    {
        apple->finishResult = spoken;
        pressReply(model);
        ASSERT_TRUE(reaches(VoicePhase::recording));
        model.handleReplyHotkeyPress();
        ASSERT_TRUE(reaches(VoicePhase::idle));
        ASSERT_TRUE(model.replyDraftReady.get()) << model.status.get().toStdString();
    }
};

// ----- Choosing the message ----------------------------------------------------------------------

TEST_F(Mail, AMessageLikeSelectionIsAnsweredAndStartsAReplyDictation)
{
    AppModel& model = build();
    frontmost = application(u"com.slack.Slack"_s);
    // 10,000 characters come back as a body of 4000, so a selection is cut at the same 4000 limit
    // that mail reads use.
    readableSelection = selectionOf(QString(10'000, u'あ'));
    pressReply(model);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    ASSERT_TRUE(model.replySource.get());
    const ReplySource& source = *model.replySource.get();
    EXPECT_EQ(source.kind, ReplySource::Kind::selection);
    // For a selection, the window title becomes the subject.
    EXPECT_EQ(source.subject, u"#general"_s);
    EXPECT_EQ(source.body, QString(4000, u'あ'));
    EXPECT_EQ(source.appName, u"Slack"_s);
    EXPECT_TRUE(model.replySessionActive.get());
    EXPECT_TRUE(mailReads.isEmpty());
    EXPECT_TRUE(capturedWithSurrounding.isEmpty()); // a reply captures no field

    model.handleReplyHotkeyPress(); // the reply key ends its own session
    // The second press ends the reply's own take, which moves it into finishing.
    EXPECT_EQ(model.phase.get(), VoicePhase::finishing);
}

TEST_F(Mail, TheMailApplicationsMessageIsReadWhenNoSelectionServes)
{
    struct Row {
        const char* name;
        QString frontIdentifier;
        std::optional<QString> selected;
        int selectionReads;
    };
    // When the mail application or this process is frontmost, the selection is not read at all
    // (count 0). In another application it is read once, but a bare address, a very short text or
    // nothing at all is rejected. In every row the mail is then read with limit 4000.
    const Row rows[] = {
        {"mail frontmost", u"com.apple.mail"_s, u"選択した本文の一部です。"_s, 0},
        {"Parlo frontmost", u"local.parlo"_s, u"選択した本文の一部です。"_s, 0},
        {"a bare address", u"org.mozilla.firefox"_s, u"https://example.com/some/page"_s, 1},
        {"a short selection", u"org.mozilla.firefox"_s, u"了解です"_s, 1},
        {"nothing selected", u"org.mozilla.firefox"_s, std::nullopt, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppModel& model = build();
        // Only the row with this process's identifier gets pid 99.
        frontmost = application(row.frontIdentifier, row.frontIdentifier == u"local.parlo" ? 99 : 300);
        readableSelection = row.selected ? std::optional(selectionOf(*row.selected)) : std::nullopt;
        selectionReads = 0;
        mailReads.clear();
        selectedMail = mailFromYamada();
        pressReply(model);
        ASSERT_TRUE(reaches(VoicePhase::recording));
        EXPECT_EQ(selectionReads, row.selectionReads);
        EXPECT_EQ(mailReads, QList<qint64>{4000});
        EXPECT_EQ(model.replySource.get(), mailFromYamada());
        // Cancelling and settling returns the model to idle before the next row builds a new one.
        model.cancelOperation();
        ASSERT_TRUE(reaches(VoicePhase::idle));
        settle();
    }
}

// With neither a mail nor a usable selection, the reply never leaves idle. Both failure kinds give
// the same status, and the error text is not shown.
TEST_F(Mail, WithoutAnyMessageTheStatusSaysWhatToDo)
{
    AppModel& model = build();
    frontmost = application(u"org.mozilla.firefox"_s);
    // However the mail application fails, the status says what to do, and names no
    // settings of another system.
    for (const MailReader::Failure& failure :
         {MailReader::Failure{MailReader::Failure::Kind::notRunning, {}},
          MailReader::Failure{MailReader::Failure::Kind::failed, u"エラー -1743"_s}}) {
        selectedMail = core::unexpected(failure);
        pressReply(model);
        EXPECT_EQ(model.phase.get(), VoicePhase::idle);
        EXPECT_EQ(model.status.get(), u"返信の相手が見つかりません。メール で1通選ぶか、返信したい文章を選択してから "_s
                                          + model.replyShortcutLabel() + u" を押してください。"_s);
    }

    // Selecting text in another application works without the mail application.
    readableSelection = selectionOf(u"明日の会議の資料を送っていただけますか。"_s);
    pressReply(model);
    EXPECT_TRUE(reaches(VoicePhase::recording));
}

// The mail read fails, as the default `notRunning` result. With no earlier reply source the
// preview is used; once `replySource` holds a message, that message is preferred over the preview.
TEST_F(Mail, AFailedMailReadFallsBackToTheLastMessageThenThePreview)
{
    AppModel& model = build();
    ReplySource preview = mailFromYamada();
    preview.subject = u"プレビュー"_s;
    model.mailSelectionPreview.set(preview);
    pressReply(model);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    EXPECT_EQ(model.replySource.get(), preview);
    model.cancelOperation();
    ASSERT_TRUE(reaches(VoicePhase::idle));

    const ReplySource last = mailFromYamada();
    model.replySource.set(last);
    pressReply(model);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    EXPECT_EQ(model.replySource.get(), last);
}

TEST_F(Mail, TheReplyKeyIgnoresOtherSessionsAndBusyPhases)
{
    AppModel& model = build();
    readableSelection = selectionOf(u"明日の会議の資料を送っていただけますか。"_s);
    model.toggleRecording(false);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    // While a plain dictation is recording, the reply key neither takes over nor starts a reply
    // session.
    pressReply(model);
    EXPECT_EQ(model.phase.get(), VoicePhase::recording);
    EXPECT_FALSE(model.replySessionActive.get());

    // Holding keeps recognition from finishing, so the phase stays in finishing for the next
    // press.
    apple->holding = true;
    model.toggleRecording(false);
    ASSERT_EQ(model.phase.get(), VoicePhase::finishing);
    pressReply(model);
    EXPECT_EQ(model.phase.get(), VoicePhase::finishing);
    // The ignored press reads no selection and gives no beep.
    EXPECT_EQ(selectionReads, 0);
    EXPECT_EQ(beeps, 0);
    // The held recognition is cancelled and unwinds, so no coroutine is left waiting.
    EXPECT_TRUE(enter(VoicePhase::idle));
}

TEST_F(Mail, AReplySessionEndsWithADraftToCopy)
{
    AppModel& model = build();
    readableSelection = selectionOf(u"明日の会議の資料を送っていただけますか。"_s);
    apple->finishResult = u"資料は今日中に送りますと伝えて"_s;
    languageModel->queue(FakeLanguageModel::Response::answer(u"資料は今日中にお送りいたします。"_s));
    pressReply(model);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    model.handleReplyHotkeyPress();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_TRUE(model.replyDraftReady.get());
    // A selection has no sender, so `formatBody` gets no name. The draft lands in the transcript,
    // and nothing is pasted.
    EXPECT_EQ(model.transcript.get(),
              model.emailFormat.get().formatBody(u"資料は今日中にお送りいたします。"_s, std::nullopt, true, true));
    EXPECT_EQ(model.status.get(), u"返信の下書きができました。「コピー」して返信画面に貼り付けてください。"_s);
    EXPECT_TRUE(pastedTexts.isEmpty());
}

// ----- Drafting the reply --------------------------------------------------------------------------

TEST_F(Mail, ADraftIsFormattedForTheSenderOfTheMail)
{
    AppModel& model = build();
    model.emailFormat.set(format());
    selectedMail = mailFromYamada();
    languageModel->queue(FakeLanguageModel::Response::answer(u"来週の打ち合わせに参加いたします。"_s));
    dictateReply(model, u"参加しますと伝えて"_s);
    EXPECT_EQ(model.transcript.get(),
              format().formatBody(u"来週の打ち合わせに参加いたします。"_s, u"山田 太郎"_s, true, true));
    EXPECT_TRUE(model.transcript.get().startsWith(u"山田 太郎様"_s));
    EXPECT_TRUE(model.lastUsedAI.get()) << model.aiNote.get().toStdString();
    ASSERT_EQ(languageModel->requests().size(), 1u);
    // One request only, and its prompt carries the spoken words.
    EXPECT_TRUE(languageModel->requests().front().prompt.contains(u"参加しますと伝えて"_s));
}

TEST_F(Mail, WithoutADraftTheSpokenTextIsPolishedAsAMail)
{
    // With the model unavailable there is no AI draft. The note appends the fallback explanation
    // to the polisher's availability status.
    languageModel->setAvailable(false);
    AppModel& model = build();
    model.emailFormat.set(format());
    // A selection has no sender: no salutation.
    frontmost = application(u"com.slack.Slack"_s);
    readableSelection = selectionOf(u"来週の打ち合わせは可能でしょうか。"_s);
    dictateReply(model, u"来週の打ち合わせに参加します"_s);
    EXPECT_FALSE(model.lastUsedAI.get());
    EXPECT_EQ(model.aiNote.get(),
              polisher.availabilityStatus() + u" 返信文を作れなかったため、話した内容だけを整えました。"_s);
    const QString text = model.transcript.get();
    // The format's opening and signature still wrap the spoken text, but with no sender there is
    // no salutation line.
    EXPECT_TRUE(text.startsWith(u"お世話になっております。\n\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"来週の打ち合わせに参加します"_s));
    EXPECT_TRUE(text.endsWith(u"\n\n佐藤"_s));
}

// ----- New mail ------------------------------------------------------------------------------------

struct NewMail : Mail {
    // Dictates `text` in the mail style, to be opened as a new message of the mail
    // application, and leaves the session handing it over. The language model keeps the
    // text as said; `subject` is its answer for the subject.
    AppModel& startNewMail(const QString& text, EmailFormat format,
                           FakeLanguageModel::Response subject = FakeLanguageModel::Response::answer(u"会議時間の変更"_s))
    {
        // A second call within one test first returns the earlier model to idle, before `build()`
        // replaces it.
        if (this->model) {
            EXPECT_TRUE(enter(VoicePhase::idle));
        }
        AppModel& model = build();
        format.opensMailApp = true;
        model.emailFormat.set(format);
        model.style.set(PolishStyle::email);
        apple->finishResult = text;
        // The answers are queued in the order the model is asked: the body first, then the
        // subject.
        languageModel->queue(FakeLanguageModel::Response::answer(text));
        languageModel->queue(std::move(subject));
        model.toggleRecording(false);
        EXPECT_TRUE(reaches(VoicePhase::recording));
        // Returns right after the second toggle, without waiting, so a caller can act while the
        // text is being handed over.
        model.toggleRecording(false);
        return model;
    }
    // The same to its end: whether the mail application opened.
    bool dictateNewMail(const QString& text, const EmailFormat& format, const QString& subject = u"会議時間の変更"_s)
    {
        AppModel& model = startNewMail(text, format, FakeLanguageModel::Response::answer(subject));
        EXPECT_TRUE(reaches(VoicePhase::idle));
        // `lastPasteSucceeded` reports whether the mail application opened.
        return model.lastPasteSucceeded.get();
    }
};

TEST_F(NewMail, TheSubjectComesFromTheModelIsDerivedOrLeftOut)
{
    const QString text = u"明日の会議は午後4時からです。資料は後で送ります。"_s;
    struct Row {
        const char* name;
        bool subjectByAI;
        bool modelAvailable;
        QString subject;
    };
    // The subject comes from the model's answer. When the model is unavailable it falls back to
    // `derivedSubject(text)`. When `subjectByAI` is off there is no subject, and the status drops
    // its subject clause.
    const Row rows[] = {
        {"by the model", true, true, u"会議時間の変更"_s},
        {"derived when the model is away", true, false, EmailFormat().derivedSubject(text)},
        {"none when not asked", false, true, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mailtoDrafts.clear();
        languageModel->setAvailable(row.modelAvailable);
        EmailFormat format;
        format.subjectByAI = row.subjectByAI;
        EXPECT_TRUE(dictateNewMail(text, format));
        const AppModel& model = *this->model;
        ASSERT_EQ(mailtoDrafts.size(), 1);
        EXPECT_EQ(mailtoDrafts.front(), std::pair(row.subject, text));
        EXPECT_EQ(model.status.get(), u"Thunderbird の新規メッセージに入れました。"_s
                                          + (row.subject.isEmpty() ? QString() : u"件名「"_s + row.subject + u"」。"_s)
                                          + u"宛先を入れて送れます。"_s);
    }
    // Guards that the fallback row really tests a non-empty subject.
    EXPECT_FALSE(EmailFormat().derivedSubject(text).isEmpty());
}

TEST_F(NewMail, WithoutAMailApplicationNothingOpens)
{
    mailtoOpens = false;
    mailAppName = u"メールソフト"_s;
    EmailFormat format;
    format.subjectByAI = false;
    // The mailto draft fails to open, so the result is false and the status names the configured
    // mail application.
    EXPECT_FALSE(dictateNewMail(u"本文です。"_s, format));
    EXPECT_EQ(model->status.get(), u"メールソフトを開けませんでした。「コピー」で貼り付けられます。"_s);
}

TEST_F(NewMail, TheSignatureIsLeftToTheMailApplicationWhenAsked)
{
    EmailFormat format;
    format.signature = u"佐藤"_s;
    format.subjectByAI = false;
    format.signatureInMailApp = false;
    dictateNewMail(u"本文です。"_s, format);
    // With `signatureInMailApp` false, the transcript keeps the signature, but the body sent to
    // the mail application leaves it out.
    EXPECT_EQ(model->transcript.get(), u"本文です。\n\n佐藤"_s); // the text box keeps it
    ASSERT_EQ(mailtoDrafts.size(), 1);
    EXPECT_EQ(mailtoDrafts.front().second, u"本文です。"_s);
}

TEST_F(NewMail, TheScriptableMailApplicationSetsTheSenderOrFallsBack)
{
    const QString subject = u"会議時間の変更"_s;
    struct Row {
        const char* name;
        QString sender;
        std::optional<QString> failure;
        bool mailtoOpens;
        bool opened;
        QString status;
    };
    // The scriptable application is always asked to compose. A sender that is only whitespace
    // means the application's default sender. On a compose error the text falls back to one mailto
    // draft, and the status carries the error. If that fails too, nothing opens.
    const Row rows[] = {
        {"default sender", u"  \n"_s, std::nullopt, true, true,
         u"メール の新規メッセージに入れました。件名「会議時間の変更」、差出人は メール の既定です。宛先を入れて送れます。"_s},
        {"chosen sender", u" sato@example.com "_s, std::nullopt, true, true,
         u"メール の新規メッセージに入れました。件名「会議時間の変更」、差出人 sato@example.com。宛先を入れて送れます。"_s},
        {"script error", {}, u"エラー -1728"_s, true, true,
         u"メール の新規メッセージに入れました（差出人は手動で。エラー -1728）"_s},
        {"script error, nothing opens", {}, u"エラー -1728"_s, false, false,
         u"メールソフトを開けませんでした（エラー -1728）。「コピー」で貼り付けられます。"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        appleMail = true;
        mailAppName = u"メール"_s;
        composeFailure = row.failure;
        mailtoOpens = row.mailtoOpens;
        composed.clear();
        mailtoDrafts.clear();
        EmailFormat format;
        format.senderAddress = row.sender;
        EXPECT_EQ(dictateNewMail(u"本文です。"_s, format, subject), row.opened);
        const AppModel& model = *this->model;
        ASSERT_EQ(composed.size(), 1);
        EXPECT_EQ(composed.front(), (QStringList{subject, u"本文です。"_s, row.sender.trimmed()}));
        EXPECT_EQ(mailtoDrafts.size(), row.failure ? 1 : 0);
        EXPECT_EQ(model.status.get(), row.status);
    }
}

// Escape while the subject is drafted opens nothing, in the scriptable mail application
// or by a mailto: address.
TEST_F(NewMail, EscapeWhileTheSubjectIsDraftedOpensNothing)
{
    for (const bool scriptable : {true, false}) {
        SCOPED_TRACE(scriptable ? "scriptable" : "mailto");
        appleMail = scriptable;
        // The subject answer takes 3 seconds, so cancelling during that wait must stop the
        // handover. The 10 seconds that follow outlast the delay.
        const auto slowSubject = FakeLanguageModel::Response::answer(u"会議時間"_s, core::seconds(3.0));
        AppModel& model = startNewMail(u"明日の会議は午後4時からです。"_s, {}, slowSubject);
        ASSERT_TRUE(test::runUntil([&] { return model.status.get() == u"件名を考えています…"_s; }));
        model.cancelOperation();
        after(core::seconds(10.0));
        EXPECT_TRUE(mailtoDrafts.isEmpty());
        EXPECT_TRUE(composed.isEmpty());
        EXPECT_EQ(model.phase.get(), VoicePhase::idle);
        // Cancelling keeps the source text, and the status says so.
        EXPECT_EQ(model.status.get(), u"処理を中止し、原文を残しました。"_s);
        EXPECT_FALSE(model.lastPasteSucceeded.get());
    }
}

// A take that starts (and ends) while the reply looks for its message owns the screen:
// the reply neither says it found none over the take's result nor records on top of it.
TEST_F(Mail, ATakeBegunWhileTheMessageIsChosenKeepsTheScreen)
{
    AppModel& model = build();
    frontmost = application(u"org.mozilla.firefox"_s);
    for (const bool found : {false, true}) {
        SCOPED_TRACE(found);
        core::OneShot<> read;
        // Each read waits until `read` is resumed, so a separate take can begin and finish while
        // the reply is still choosing its message.
        model.desktop.readSelectedMail = [read, found](qint64) -> QCoro::Task<AppModelPlatform::SelectedMail> {
            core::OneShot<> gate = read;
            co_await gate;
            if (found)
                co_return AppModelPlatform::SelectedMail(mailFromYamada());
            co_return core::unexpected(MailReader::Failure{MailReader::Failure::Kind::notRunning, {}});
        };
        pressReply(model);
        apple->finishResult = u"割り込んだ文"_s;
        model.toggleRecording(false);
        ASSERT_TRUE(reaches(VoicePhase::recording));
        model.toggleRecording(false);
        ASSERT_TRUE(reaches(VoicePhase::idle));
        const QString status = model.status.get();
        const QString result = model.transcript.get();
        ASSERT_FALSE(result.isEmpty());
        read.resume();
        settle();
        // After the late read resolves, found or not, the take's status and transcript remain, and
        // no reply session starts.
        EXPECT_EQ(model.phase.get(), VoicePhase::idle);
        EXPECT_EQ(model.status.get(), status);
        EXPECT_EQ(model.transcript.get(), result);
        EXPECT_FALSE(model.replySessionActive.get());
    }
}

} // namespace
