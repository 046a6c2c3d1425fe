#pragma once

#include "core/Cancellation.h"
#include "core/Expected.h"
#include "platform/languagemodel/LanguageModel.h"
#include "polishing/WarmSessions.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace parlo {

// The model's whole answer, or why there is none.
using GenerationResult = core::Expected<QString, platform::LanguageModelError>;
using TokenCountResult = core::Expected<qint64, platform::LanguageModelError>;
using ModelSession = std::shared_ptr<platform::LanguageModelSession>;
// Receives every partial answer of one request (always the whole answer so far).
using PartialTextHandler = std::function<void(const QString& partial)>;

// Everything between the polisher and the platform's language model: the one cached
// prewarmed session, the token budget of a request, and the greedy streaming request.
// The application's composition code makes one over the system's model and hands it
// to the polisher; tests build their own over a fake model. Main thread only. Create
// with std::make_shared: a request keeps its instance alive until it ends.
class LanguageModelRequests : public std::enable_shared_from_this<LanguageModelRequests> {
public:
    static constexpr qint64 largestResponseBudget = 1536;
    static constexpr qint64 reserveTokens = 256; // kept free of the context
    static constexpr qint64 noCountEstimate = largestResponseBudget + reserveTokens; // 1792
    static constexpr qint64 smallestUsableBudget = 256;
    static constexpr qint64 assumedContextSize = 4096; // when the model cannot say
    static constexpr qint64 budgetMargin = 8;

    explicit LanguageModelRequests(std::shared_ptr<platform::LanguageModel> model);

    platform::LanguageModelStatus status() const { return model_->status(); }
    bool available() const { return model_->isAvailable(); }
    // Makes (or refreshes) the prewarmed session for `instructions`.
    void warm(const QString& instructions);
    // One greedy, streamed request. Every snapshot goes to `onPartialText` (when set).
    // Fails with the model's error, with exceededContextWindowSize when the budget is
    // below 256 tokens ("Insufficient context remaining for faithful editing") or when
    // the answer used up its budget ("The response reached its token budget").
    // Cancelling `token` cancels the stream.
    QCoro::Task<GenerationResult> generate(QString instructions, QString prompt, PartialTextHandler onPartialText,
                                           core::CancelToken token);
    // The answer's token budget; may be below 256 or negative.
    QCoro::Task<TokenCountResult> responseTokenBudget(QString instructions, QString prompt);

    WarmSessions<ModelSession>& warmSessions() { return warmSessions_; }
    // Instruction texts and the token counts the model reported for them.
    const QHash<QString, qint64>& instructionTokenCounts() const { return instructionTokenCounts_; }

private:
    std::shared_ptr<platform::LanguageModel> model_;
    WarmSessions<ModelSession> warmSessions_;
    QHash<QString, qint64> instructionTokenCounts_;
};

// A session for `instructions` made with `model`, without tools.
ModelSession makeLanguageModelSession(platform::LanguageModel& model, const QString& instructions);
// Prewarms `session` with the prefix every polishing prompt starts with.
void prewarmLanguageModelSession(const ModelSession& session);

using TokenCounter = std::function<QCoro::Task<TokenCountResult>(QString text)>;
// Whether an answer came within the margin of its budget (so it may have been cut off).
// Counts tokens only when the answer's UTF-8 size reaches budget − 8.
QCoro::Task<core::Expected<bool, platform::LanguageModelError>>
reachedTokenBudget(QString text, qint64 budget, TokenCounter counter);

// The short Japanese label of a generation error, for notes.
QString generationErrorLabel(const platform::LanguageModelError& error);

} // namespace parlo
