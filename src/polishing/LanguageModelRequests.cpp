/*
 * Runs one polishing request against the language model. responseTokenBudget() works out how many
 * tokens the answer may use. generate() takes a session from WarmSessions, streams a greedy answer
 * within that budget, then checks whether the answer ran into the budget. Instruction token counts
 * are cached per instance. When the model cannot count tokens, UTF-8 byte sizes and an assumed
 * 4096-token context are used instead.
 */
#include "polishing/LanguageModelRequests.h"

#include "polishing/PolishPrompt.h"

namespace parlo {

using platform::LanguageModelError;

namespace {

// The byte count of the text's UTF-8 form, used where no token count is taken.
qint64 utf8Size(const QString& text)
{
    return text.toUtf8().size();
}

LanguageModelError contextExceeded(const char* why)
{
    return {LanguageModelError::Kind::exceededContextWindowSize, QString::fromLatin1(why)};
}

} // namespace

LanguageModelRequests::LanguageModelRequests(std::shared_ptr<platform::LanguageModel> model)
    : model_(std::move(model))
    , warmSessions_([model = model_](const QString& instructions) { return makeLanguageModelSession(*model, instructions); },
                    &prewarmLanguageModelSession)
{
}

void LanguageModelRequests::warm(const QString& instructions)
{
    warmSessions_.warm(instructions);
}

QCoro::Task<TokenCountResult> LanguageModelRequests::responseTokenBudget(QString instructions, QString prompt)
{
    // Holding self keeps this object, and with it the instruction-count cache, alive across the
    // suspensions below.
    const auto self = shared_from_this();
    const auto model = model_;
    const bool counts = model->countsTokens();

    qint64 instructionTokens = 0;
    // Only counts reported by the model enter the cache; byte sizes are recomputed each time.
    if (auto cached = instructionTokenCounts_.constFind(instructions); cached != instructionTokenCounts_.cend()) {
        instructionTokens = *cached;
    } else if (counts) {
        const TokenCountResult counted = co_await model->tokenCount(instructions);
        if (!counted)
            co_return core::unexpected(counted.error());
        instructionTokens = *counted;
        instructionTokenCounts_.insert(instructions, instructionTokens);
    } else {
        instructionTokens = utf8Size(instructions);
    }

    const qint64 context = counts ? model->contextSize() : assumedContextSize;
    // The prompt's byte size gives a cheap first estimate. With a 4096 context, 300 instruction
    // tokens and a 1000-byte prompt, the estimate is 2796; since 2796 − 256 ≥ 1536, the prompt is
    // never counted.
    const qint64 estimate = context - instructionTokens - utf8Size(prompt);
    if (estimate - reserveTokens >= largestResponseBudget)
        co_return largestResponseBudget;

    qint64 promptTokens = 0;
    if (counts) {
        const TokenCountResult counted = co_await model->tokenCount(prompt);
        if (!counted)
            co_return core::unexpected(counted.error());
        promptTokens = *counted;
    } else {
        promptTokens = utf8Size(prompt);
    }
    // Example: 4096 − 300 − 3200 − 256 = 340 tokens. A result below the usable minimum, or
    // negative, is returned for generate() to reject.
    co_return std::min(context - instructionTokens - promptTokens - reserveTokens, largestResponseBudget);
}

QCoro::Task<GenerationResult> LanguageModelRequests::generate(QString instructions, QString prompt,
                                                              PartialTextHandler onPartialText, core::CancelToken token)
{
    const auto self = shared_from_this();
    const auto model = model_;

    const TokenCountResult budget = co_await responseTokenBudget(instructions, prompt);
    if (!budget)
        co_return core::unexpected(budget.error());
    // A budget under 256 tokens is refused before any session is taken.
    if (*budget < smallestUsableBudget)
        co_return core::unexpected(contextExceeded("Insufficient context remaining for faithful editing"));
    if (token.isCancelled())
        co_return core::unexpected(LanguageModelError{LanguageModelError::Kind::cancelled, {}});

    const ModelSession session = warmSessions_.take(instructions);
    platform::GenerationOptions options;
    options.greedy = true;
    options.maximumResponseTokens = *budget;

    // Each snapshot is the whole answer so far, so the last one received is the final text.
    QString latest;
    // Closures are named before co_await: g++ 12 destroys a lambda temporary inside a
    // co_await expression twice.
    platform::LanguageModelSession::SnapshotHandler onSnapshot = [&latest, onPartialText](const QString& content) {
        latest = content;
        if (onPartialText)
            onPartialText(content);
    };
    const auto streamed = co_await session->streamResponse(prompt, options, std::move(onSnapshot), token);
    if (!streamed)
        co_return core::unexpected(streamed.error());

    // Only models that count tokens are checked for a cut-off answer; otherwise the streamed text
    // is returned as it is.
    if (model->countsTokens()) {
        TokenCounter counter = [model](QString text) { return model->tokenCount(std::move(text)); };
        const auto reached = co_await reachedTokenBudget(latest, *budget, std::move(counter));
        if (!reached)
            co_return core::unexpected(reached.error());
        if (*reached)
            co_return core::unexpected(contextExceeded("The response reached its token budget"));
    }
    co_return latest;
}

ModelSession makeLanguageModelSession(platform::LanguageModel& model, const QString& instructions)
{
    return model.makeSession(instructions);
}

void prewarmLanguageModelSession(const ModelSession& session)
{
    session->prewarm(PolishPrompt::prewarmPrefix());
}

QCoro::Task<core::Expected<bool, LanguageModelError>> reachedTokenBudget(QString text, qint64 budget, TokenCounter counter)
{
    // With a budget of 1536 the limit is 1528. An answer under 1528 UTF-8 bytes returns false
    // without asking the model to count.
    const qint64 limit = budget - LanguageModelRequests::budgetMargin;
    if (utf8Size(text) < limit)
        co_return false;
    const TokenCountResult tokens = co_await counter(text);
    if (!tokens)
        co_return core::unexpected(tokens.error());
    co_return *tokens >= limit;
}

QString generationErrorLabel(const LanguageModelError& error)
{
    using Kind = LanguageModelError::Kind;
    // Processing and cancelled break out of the switch and get the generic label below.
    switch (error.kind) {
    case Kind::exceededContextWindowSize:
        return QStringLiteral("モデルの文字数上限");
    case Kind::assetsUnavailable:
        return QStringLiteral("モデルを利用できません");
    case Kind::guardrailViolation:
    case Kind::refusal:
        return QStringLiteral("モデルが文章の変換を受け付けませんでした");
    case Kind::unsupportedLanguageOrLocale:
        return QStringLiteral("未対応の言語");
    case Kind::decodingFailure:
        return QStringLiteral("出力を読み取れませんでした");
    case Kind::rateLimited:
    case Kind::concurrentRequests:
        return QStringLiteral("モデルが使用中です");
    case Kind::otherGeneration:
        return QStringLiteral("モデルの生成エラー");
    case Kind::processing:
    case Kind::cancelled:
        break;
    }
    return QStringLiteral("処理エラー");
}

} // namespace parlo
