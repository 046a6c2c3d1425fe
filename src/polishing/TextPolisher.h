#pragma once

#include "core/Cancellation.h"
#include "core/Lifetime.h"
#include "core/OneShot.h"
#include "core/Task.h"
#include "integration/EmailTone.h"
#include "integration/ReplySource.h"
#include "platform/LanguageModel.h"
#include "polishing/LanguageModelRequests.h"
#include "polishing/PolishContext.h"
#include "polishing/PolishPrompt.h"
#include "polishing/PolishStyle.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>

namespace parlo {

// The outcome of polishing (or of drafting a reply).
struct PolishResult {
    QString text; // the text to paste
    bool usedAI = false; // the language model's text was accepted
    QString note; // what was done, for the status line
    bool markedWithoutModel = false; // rules alone produced the text in place of the model

    bool operator==(const PolishResult&) const = default;
};

// Turns a recognised, vocabulary-corrected transcript into the text that is pasted:
// rule-based clean-up always, and a rewrite by the on-device language model where the
// style and the user's setting ask for it, under a time limit and strict output checks.
// Every outcome, refusals, failures, time-outs and cancellation included, is a
// PolishResult with a Japanese note; nothing fails outward.
//
// One instance lives for the whole run, on the main thread. At most one model run is
// active; a new `polish` ends the previous one, whose caller gets its fallback text.
class TextPolisher {
public:
    using Available = std::function<bool()>;
    // Runs one model request and returns the whole answer. Cancelling the token asks the
    // request to stop; the polisher never waits for that.
    using Generator = std::function<QCoro::Task<GenerationResult>(QString instructions, QString prompt,
                                                                  core::CancelToken token)>;
    using Warm = std::function<void(const QString& instructions)>;
    using PartialTextHandler = std::function<void(const QString& partial)>;
    using Reference = PolishPrompt::Reference;

    static constexpr std::uint64_t defaultTimeoutNanoseconds = 12'000'000'000; // one model run
    static constexpr std::uint64_t replyTimeoutNanoseconds = 25'000'000'000;
    static constexpr std::uint64_t subjectTimeoutNanoseconds = 8'000'000'000;
    static constexpr qsizetype longestModelTranscript = 1000; // characters; longer ones skip the model

    // The model run in progress.
    struct Pending {
        QUuid id; // completion happens only while `active` holds this id
        QString fallback; // returned on rejection, failure, time-out and cancellation
        core::OneShot<PolishResult> continuation; // the waiting polish call
        core::TaskHandle<void> generationTask;
        core::TaskHandle<void> timeoutTask;
    };

    // Uses the system's language model (what systemModelAvailable, systemModelGenerator
    // and systemModelWarm use).
    TextPolisher();
    // Uses the model behind `requests` (the system's, or a fake in tests).
    explicit TextPolisher(std::shared_ptr<LanguageModelRequests> requests);
    TextPolisher(Available available, Generator generator, Warm warm,
                 std::uint64_t timeoutNanoseconds = defaultTimeoutNanoseconds);
    // Ends a run still active with its fallback, so its caller does not wait forever.
    ~TextPolisher();
    TextPolisher(const TextPolisher&) = delete;
    TextPolisher& operator=(const TextPolisher&) = delete;

    const Available available; // whether the model can be used now
    const Generator generator;
    const Warm warm; // prepares a session for these instructions ahead of time
    const std::uint64_t timeoutNanoseconds;
    // Receives the partial polished text while the model streams (set by the session).
    PartialTextHandler onPartialText;

    const std::optional<Pending>& active() const { return active_; }

    // Polishes `transcript`. `usesModel` is the user's setting for the clean style (the
    // e-mail and bullet styles always ask the model). Cancelling `caller` ends a model
    // run at once with "整文を中止しました". Never fails.
    QCoro::Task<PolishResult> polish(QString transcript, PolishStyle style, PolishContext context, bool usesModel,
                                     core::CancelToken caller = {});
    // Prepares a model session for the style's instructions (not for verbatim, and only
    // when the model is available).
    void prewarm(PolishStyle style);
    // Ends the active run with its fallback and "整文を中止しました"; nothing otherwise.
    void cancel();

    // The status line for the system model's availability.
    static QString availabilityStatus();
    static QString availabilityStatus(const platform::LanguageModelStatus& status);

    // A reply body for `mail` from the spoken `instruction`: the draft with usedAI true,
    // or an empty text and a note saying why. Limited to 25 s; does not end a running
    // polish (and a polish does not end it).
    QCoro::Task<PolishResult> draftMailReply(ReplySource mail, QString instruction, EmailTone tone, QString extra);
    // A subject for a mail body, or nothing (model unavailable, failed, over 8 s, or no
    // usable subject).
    QCoro::Task<std::optional<QString>> draftMailSubject(QString body);

    // The rules and texts of polishing.
    static QString instructions(PolishStyle style);
    static QString makePrompt(const QString& transcript, const PolishContext& context,
                              const QStringList& screenHintWords);
    static std::optional<QString> validateOutput(const QString& transcript, const QString& candidate,
                                                 const QStringList& protectedTerms, PolishStyle style);
    static QString matchAlphanumericWidths(const QString& candidate, const QString& transcript);
    static QString removeFillers(const QString& text);
    static std::optional<QString> punctuateShortSentence(const QString& text, PolishStyle style,
                                                         const PolishContext& context);
    // "自然な文章", "メール", "箇条書き"; empty for verbatim.
    static QString styleLabel(PolishStyle style);

private:
    // What one call carries into its model run.
    struct ModelRun {
        QString transcript; // T
        QUuid id;
        QString fallback; // F
        QString spelled; // spaces removed, screen spellings applied
        QString instructions;
        QString prompt;
        QStringList protectedTerms;
        PolishStyle style = PolishStyle::clean;
        QString screenNote;
        QString fallbackNote;
        QString cleaned; // spelled without fillers
    };

    // The status line of the model this polisher uses.
    QString modelAvailabilityStatus() const;
    void runModel(core::OneShot<PolishResult> continuation, ModelRun run, const core::CancelToken& caller);
    void finish(const QUuid& id, PolishResult result);
    static PolishResult judgeAnswer(const ModelRun& run, const QString& answer);

    // Why the model behind `available` may be unavailable; the system's model unless
    // the polisher was built over other requests.
    std::function<platform::LanguageModelStatus()> status_;
    std::optional<Pending> active_;
    core::LifetimeGuard guard_;
};

} // namespace parlo
