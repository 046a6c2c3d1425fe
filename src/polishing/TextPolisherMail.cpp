// Mail reply and subject drafting: two requests that share the polisher's model
// closures but not its pipeline, each raced against its own time limit.
#include "core/Characters.h"
#include "core/Clock.h"
#include "core/Timeout.h"
#include "integration/ReplyDraftChecks.h"
#include "polishing/MailDrafting.h"
#include "polishing/TextPolisher.h"

namespace parlo {

namespace {

PolishResult unusedReply(QString note)
{
    return {QString(), false, std::move(note), false};
}

core::Duration nanoseconds(std::uint64_t value)
{
    return core::Duration(static_cast<core::Duration::rep>(value));
}

// Runs one request under `limit`. The wait ends at the limit even when the model does
// not stop on cancellation; nothing when the limit passed first.
QCoro::Task<std::optional<GenerationResult>> generateWithin(TextPolisher::Generator generator, QString instructions,
                                                            QString prompt, std::uint64_t limit)
{
    // Named before co_await: g++ 12 destroys a lambda temporary inside a co_await
    // expression twice.
    auto request = [generator, instructions, prompt](core::CancelToken token) {
        return generator(instructions, prompt, token);
    };
    auto raced = co_await core::withTimeout(nanoseconds(limit), std::move(request));
    if (!raced.finished())
        co_return std::nullopt;
    co_return std::move(*raced.value);
}

} // namespace

QCoro::Task<PolishResult> TextPolisher::draftMailReply(ReplySource mail, QString instruction, EmailTone tone,
                                                       QString extra)
{
    if (!available())
        co_return unusedReply(modelAvailabilityStatus());
    const auto json = MailDrafting::replyRequestJson(mail, instruction);
    if (!json)
        co_return unusedReply(QStringLiteral("返信の入力を用意できませんでした"));

    const auto answer = co_await generateWithin(generator, MailDrafting::replyInstructions(tone, extra),
                                                MailDrafting::replyPrompt(*json), replyTimeoutNanoseconds);
    // `this` may be gone now: only values from here on.
    if (!answer)
        co_return unusedReply(QStringLiteral("返信の作成が時間内に終わりませんでした"));
    if (!*answer) {
        co_return unusedReply(QStringLiteral("返信の作成に失敗しました（") + generationErrorLabel(answer->error())
                              + QStringLiteral("）"));
    }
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
                                                MailDrafting::subjectPrompt(body), subjectTimeoutNanoseconds);
    if (!answer || !*answer)
        co_return std::nullopt;
    co_return MailDrafting::cleanMailSubject(**answer);
}

} // namespace parlo
