/*
 * polish first ends any earlier model run and lets PolishPlan settle the result without the model
 * where it can. Otherwise it hands a ModelRun to the exclusive-run holder, along with a time limit
 * and ready-made results for a time-out and for cancellation. Streamed partial text reaches
 * onPartialText only while that run is still the active one and the polisher still exists. Mail
 * replies and subjects bypass the holder and race the generator against their own fixed limits.
 * Most static helpers forward to the prompt, validation and clean-up modules.
 */
#include "polishing/TextPolisher.h"

#include "core/Characters.h"
#include "core/Timeout.h"
#include "correction/TextCleanup.h"
#include "integration/ReplyDraftChecks.h"
#include "polishing/Logging.h"
#include "polishing/MailDrafting.h"
#include "polishing/OutputValidator.h"
#include "polishing/PolishingTexts.h"

namespace parlo {

namespace {

// This is a reply outcome with no text, only a note saying why; usedAI and markedWithoutModel stay
// false.
PolishResult unusedReply(QString note)
{
    return {QString(), false, std::move(note), false};
}

// Runs one mail request under `limit`. The wait ends at the limit even when the model
// does not stop on cancellation; nothing when the limit passed first.
QCoro::Task<std::optional<GenerationResult>> generateWithin(TextPolisher::Generator generator, QString instructions,
                                                            QString prompt, core::Duration limit)
{
    // Named before co_await: g++ 12 destroys a lambda temporary inside a co_await
    // expression twice.
    auto request = [generator, instructions, prompt](core::CancelToken token) {
        // The empty handler means mail drafts stream nothing and are used only once the whole
        // answer has arrived.
        return generator(instructions, prompt, {}, token);
    };
    auto raced = co_await core::withTimeout(limit, std::move(request));
    // An unfinished race means the limit came first, and the caller sees nullopt.
    if (!raced.finished())
        co_return std::nullopt;
    co_return std::move(*raced.value);
}

} // namespace

// Each closure holds its own copy of the shared pointer, so the requests object stays alive as
// long as any closure does, including one captured by a running generation.
TextPolisher::TextPolisher(std::shared_ptr<LanguageModelRequests> requests, core::Duration timeout)
    : TextPolisher([requests] { return requests->available(); },
                   [requests](QString instructions, QString prompt, PartialTextHandler onPartialText,
                              core::CancelToken token) {
                       return requests->generate(std::move(instructions), std::move(prompt), std::move(onPartialText),
                                                 std::move(token));
                   },
                   [requests](const QString& instructions) { requests->warm(instructions); },
                   [requests] { return requests->status(); }, timeout)
{
}

TextPolisher::TextPolisher(Available available, Generator generator, Warm warm, Status status, core::Duration timeout)
    : available(std::move(available))
    , generator(std::move(generator))
    , warm(std::move(warm))
    , status(std::move(status))
    , timeoutNanoseconds(timeout)
{
}

QCoro::Task<PolishResult> TextPolisher::polish(QString transcript, PolishStyle style, PolishContext context,
                                               bool usesModel, core::CancelToken caller)
{
    // Any earlier model run is ended first, so its caller gets that run's cancelled fallback, even
    // when this call never reaches the model.
    cancel();
    if (caller.isCancelled())
        co_return PolishPlan::cancelled(transcript);

    // The plan receives the availability text only when the model is unavailable, so it can say
    // why rules alone were used.
    const bool modelAvailable = available();
    PolishPlan::Decision decision = PolishPlan::decide(
        {transcript, style, std::move(context), usesModel,
         modelAvailable ? std::nullopt : std::optional<QString>(availabilityStatus())});
    if (decision.result)
        co_return std::move(*decision.result);
    if (caller.isCancelled())
        co_return PolishPlan::cancelled(transcript);
    // Only locals after this: the polisher may be gone when the run's caller resumes.
    const PolishResult result = co_await runModel(QUuid::createUuid(), std::move(decision.run), std::move(caller));
    co_return result;
}

QCoro::Task<PolishResult> TextPolisher::runModel(QUuid id, PolishPlan::ModelRun run, core::CancelToken caller)
{
    // A handler is built only when the session has set onPartialText; otherwise the generator gets
    // an empty one.
    PartialTextHandler partial = onPartialText ? partialTextHandler(id, run.spelled) : PartialTextHandler();
    core::ExclusiveRun<PolishResult>::Work generation
        = [generator = generator, partial, run](core::CancelToken token) -> QCoro::Task<PolishResult> {
        const GenerationResult answer = co_await generator(run.instructions, run.prompt, partial, token);
        if (!answer) {
            qCWarning(polishingLog) << "the language model failed:" << generationErrorLabel(answer.error());
            // A failed generation is turned into a PolishResult by the plan instead of propagating
            // as an error.
            co_return PolishPlan::generationFailed(run, answer.error());
        }
        // Even a complete answer is judged by the plan before it becomes the result.
        co_return PolishPlan::judgeAnswer(run, *answer);
    };
    // Both the time-out result and the cancelled result are built from the run before the work
    // starts, and the holder returns one of them when the work does not finish in time or is
    // cancelled.
    return runs_.run(id, std::move(generation), timeoutNanoseconds, PolishPlan::timedOut(run),
                     PolishPlan::cancelled(run.fallback), std::move(caller));
}

TextPolisher::PartialTextHandler TextPolisher::partialTextHandler(const QUuid& id, const QString& spelled)
{
    // Partial text of a run that has ended (cancelled, timed out) is dropped.
    return [this, watch = guard_.watch(), id, spelled, handler = onPartialText](const QString& partial) {
        if (watch && runs_.isActive(id))
            handler(OutputValidator::matchAlphanumericWidths(partial, spelled));
    };
}

void TextPolisher::cancel()
{
    runs_.cancel();
}

void TextPolisher::prewarm(PolishStyle style)
{
    if (style == PolishStyle::verbatim)
        return;
    if (available())
        warm(instructions(style));
}

QString TextPolisher::availabilityStatus() const
{
    // The status closure is asked afresh on every call, so the text follows changes in the model's
    // state.
    return availabilityStatus(status());
}

QString TextPolisher::availabilityStatus(const platform::LanguageModelStatus& status)
{
    return PolishingTexts::availability(status.availability);
}

// Mail reply and subject drafting share the model closures but not the polishing
// pipeline; each is raced against its own time limit.
QCoro::Task<PolishResult> TextPolisher::draftMailReply(ReplySource mail, QString instruction, EmailTone tone,
                                                       QString extra)
{
    if (!available())
        co_return unusedReply(availabilityStatus());
    const auto json = MailDrafting::replyRequestJson(mail, instruction);
    // A missing JSON request means the mail and the instruction could not be turned into model
    // input.
    if (!json)
        co_return unusedReply(QStringLiteral("返信の入力を用意できませんでした"));

    const auto answer = co_await generateWithin(generator, MailDrafting::replyInstructions(tone, extra),
                                                MailDrafting::replyPrompt(*json), replyTimeout);
    // `this` may be gone now: only values from here on.
    if (!answer) {
        // nullopt here means replyTimeout passed, which is kept apart from an error that the model
        // returned.
        qCWarning(polishingLog, "the reply draft timed out");
        co_return unusedReply(QStringLiteral("返信の作成が時間内に終わりませんでした"));
    }
    // An answer arrived but holds an error; its label is both logged and shown in the note.
    if (!*answer) {
        qCWarning(polishingLog) << "the reply draft failed:" << generationErrorLabel(answer->error());
        co_return unusedReply(QStringLiteral("返信の作成に失敗しました（") + generationErrorLabel(answer->error())
                              + QStringLiteral("）"));
    }
    // Header lines are stripped first, and the draft is then checked against the instruction and
    // the original mail; any issue text replaces the draft.
    const QString draft = stripMailHeaderLines(**answer);
    if (const auto issue = replyDraftIssue(draft, {instruction, mail.body, mail.subject}))
        co_return unusedReply(*issue);
    co_return PolishResult{
        draft, true,
        QStringLiteral("端末内AIが相手のメールと話した指示から返信を作りました。送る前に内容をご確認ください。"), false};
}

QCoro::Task<std::optional<QString>> TextPolisher::draftMailSubject(QString body)
{
    if (!available() || core::Characters::trimmedWhitespaceAndNewlines(body).isEmpty())
        co_return std::nullopt;
    const auto answer = co_await generateWithin(generator, MailDrafting::subjectInstructions(),
                                                MailDrafting::subjectPrompt(body), subjectTimeout);
    // A time-out and a model error both end as nothing, so the caller cannot tell them apart.
    if (!answer || !*answer)
        co_return std::nullopt;
    co_return MailDrafting::cleanMailSubject(**answer);
}

QString TextPolisher::instructions(PolishStyle style)
{
    return PolishPrompt::instructions(style);
}

QString TextPolisher::makePrompt(const QString& transcript, const PolishContext& context,
                                 const QStringList& screenHintWords)
{
    return PolishPrompt::makePrompt(transcript, context, screenHintWords);
}

std::optional<QString> TextPolisher::validateOutput(const QString& transcript, const QString& candidate,
                                                    const QStringList& protectedTerms, PolishStyle style)
{
    return OutputValidator::validateOutput(transcript, candidate, protectedTerms, style);
}

QString TextPolisher::matchAlphanumericWidths(const QString& candidate, const QString& transcript)
{
    return OutputValidator::matchAlphanumericWidths(candidate, transcript);
}

QString TextPolisher::removeFillers(const QString& text)
{
    return TextCleanup::removeFillers(text);
}

std::optional<QString> TextPolisher::punctuateShortSentence(const QString& text, PolishStyle style,
                                                            const PolishContext& context)
{
    // Only whether the style is clean is passed on, together with the context's custom
    // instructions and uncertain words.
    return TextCleanup::punctuateShortSentence(text, style == PolishStyle::clean, context.customInstructions,
                                               context.uncertainWords);
}

QString TextPolisher::styleLabel(PolishStyle style)
{
    // Verbatim, and any value outside the enum, yields an empty label.
    switch (style) {
    case PolishStyle::clean:
        return QStringLiteral("自然な文章");
    case PolishStyle::email:
        return QStringLiteral("メール");
    case PolishStyle::bullets:
        return QStringLiteral("箇条書き");
    case PolishStyle::verbatim:
        break;
    }
    return {};
}

} // namespace parlo
