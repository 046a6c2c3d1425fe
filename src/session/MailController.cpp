#include "session/MailController.h"

#include "core/Characters.h"
#include "polishing/TextPolisher.h"
#include "session/AppModel.h"
#include "session/RunIdentity.h"
#include "session/VocabularyController.h"
#include "vocabulary/Vocabulary.h"


using namespace Qt::StringLiterals;

namespace parlo {

namespace {

constexpr qint64 longestMailBody = 4000; // characters of the message answered

} // namespace

MailController::MailController(AppModel& model, RunIdentity& run, VocabularyController& vocabulary,
                               TextPolisher& polisher)
    : model_(model)
    , run_(run)
    , vocabulary_(vocabulary)
    , polisher_(polisher)
{
}

// ----- Reply sessions ------------------------------------------------------------------------------

QCoro::Task<std::optional<ReplySource>> MailController::chooseReplySource()
{
    const core::LifetimeWatch lifetime = run_.lifetime();
    // Text selected in another application; in the mail application (or Parlo) the
    // selection is part of a message, which is read as a whole below instead.
    std::optional<ReplySource> source;
    const std::optional<platform::RunningApplication> front = model_.desktop.frontmostApplication();
    const bool readsSelection =
        !front || (front->applicationId != appleMailIdentifier && front->pid != model_.desktop.ownProcessId());
    if (readsSelection) {
        if (const std::optional<SelectedTextSnapshot> selection = model_.desktop.readSelectedText();
            selection && isLikelyMessageText(selection->text))
            source = replySourceFromSelection(*selection);
    }
    if (!source) {
        const auto readSelectedMail = model_.desktop.readSelectedMail;
        const AppModelPlatform::SelectedMail mail = co_await readSelectedMail(longestMailBody);
        // Else the message answered last, else the one the main window previews.
        lifetime.apply([&] {
            if (mail)
                source = *mail;
            else
                source = model_.replySource.get() ? model_.replySource.get() : model_.mailSelectionPreview.get();
        });
    }
    co_return source;
}

void MailController::sayNoReplySource()
{
    run_.current().setStatus(u"返信の相手が見つかりません。メール で1通選ぶか、返信したい文章を選択してから "_s
                             + model_.replyShortcutLabel() + u" を押してください。"_s);
}

QCoro::Task<PolishResult> MailController::draftReply(QString spoken, ReplySource source)
{
    const core::LifetimeWatch lifetime = run_.lifetime();
    const EmailFormat format = model_.emailFormat.get();
    const QString instructions = format.styleInstructions(model_.customInstructions.get());
    const std::optional<QString> recipient =
        source.kind == ReplySource::Kind::appleMail ? source.senderName() : std::optional<QString>();

    const PolishResult draft = co_await polisher_.draftMailReply(source, spoken, format.tone, instructions);
    if (!core::Characters::trimmedWhitespaceAndNewlines(draft.text).isEmpty())
        co_return PolishResult{format.formatBody(draft.text, recipient, true, true), draft.usedAI, draft.note, false};

    // No draft: the spoken text itself, polished as a mail.
    QStringList terms;
    if (!lifetime.apply([&] { terms = parseVocabulary(vocabulary_.activeText()).terms(); }))
        co_return draft;
    const PolishContext context{
        .appName = source.appName,
        .surroundingText = {},
        .dictionaryTerms = terms,
        .customInstructions = instructions,
        .screenText = {},
        .uncertainWords = {},
    };
    const PolishResult polished = co_await polisher_.polish(spoken, PolishStyle::email, context, true);
    QString note = draft.note;
    if (!note.isEmpty())
        note += u' ';
    note += u"返信文を作れなかったため、話した内容だけを整えました。"_s;
    co_return PolishResult{format.formatBody(polished.text, recipient, true, true), false, note, false};
}

// ----- New mail ------------------------------------------------------------------------------------

QString MailController::newMailBody(const QString& text) const
{
    const EmailFormat& format = model_.emailFormat.get();
    return format.signatureInMailApp ? text : format.removingSignature(text);
}

// The draft is handed over as a subject and a body only: a percent-encoded mailto:
// address, or the scriptable mail application's parameters; never as script text.
QCoro::Task<bool> MailController::composeNewMail()
{
    // Cancelling ends the run and every new operation begins another; the run's guard
    // (current implies the model is alive) is the step after every suspension.
    const Run session = run_.current();
    const EmailFormat format = model_.emailFormat.get();
    const QString body = newMailBody(model_.transcript.get());

    QString subject;
    if (format.subjectByAI) {
        session.setStatus(u"件名を考えています…"_s);
        const std::optional<QString> drafted = co_await polisher_.draftMailSubject(body);
        // A cancel while the subject was drafted ends the session here: no draft opens
        // and the cancel's status stays.
        if (!session.isCurrent())
            co_return false;
        subject = drafted && !drafted->isEmpty() ? *drafted : format.derivedSubject(body);
    }
    const QString subjectNote = subject.isEmpty() ? QString() : u"件名「"_s + subject + u"」"_s;
    const QString appName = model_.desktop.defaultMailAppName();

    if (model_.desktop.defaultMailAppIsAppleMail()) {
        const QString sender = core::Characters::trimmedWhitespaceAndNewlines(format.senderAddress);
        const auto compose = model_.desktop.composeMail;
        const std::optional<QString> failure = co_await compose(subject, body, sender);
        if (!session.isCurrent())
            co_return !failure;
        if (!failure) {
            const QString senderNote =
                sender.isEmpty() ? u"差出人は メール の既定です。"_s : u"差出人 "_s + sender + u"。"_s;
            session.setStatus(appName + u" の新規メッセージに入れました。"_s
                              + (subjectNote.isEmpty() ? QString() : subjectNote + u"、"_s) + senderNote
                              + u"宛先を入れて送れます。"_s);
            co_return true;
        }
        const QString reason = *failure;
        const auto openDraft = model_.desktop.openMailtoDraft;
        const bool opened = co_await openDraft(subject, body);
        if (!session.isCurrent())
            co_return opened;
        session.setStatus(opened ? appName + u" の新規メッセージに入れました（差出人は手動で。"_s + reason + u"）"_s
                                : u"メールソフトを開けませんでした（"_s + reason
                                 + u"）。「コピー」で貼り付けられます。"_s);
        co_return opened;
    }

    const auto openDraft = model_.desktop.openMailtoDraft;
    const bool opened = co_await openDraft(subject, body);
    // A cancel while the mail application was started keeps the cancel's status.
    if (!session.isCurrent())
        co_return opened;
    session.setStatus(opened ? appName + u" の新規メッセージに入れました。"_s
                              + (subjectNote.isEmpty() ? QString() : subjectNote + u"。"_s)
                              + u"宛先を入れて送れます。"_s
                             : u"メールソフトを開けませんでした。「コピー」で貼り付けられます。"_s);
    co_return opened;
}

} // namespace parlo
