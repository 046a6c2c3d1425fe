#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/ExclusiveRun.h"
#include "core/Lifetime.h"
#include "integration/EmailTone.h"
#include "integration/ReplySource.h"
#include "platform/languagemodel/LanguageModel.h"
#include "polishing/LanguageModelRequests.h"
#include "polishing/PolishContext.h"
#include "polishing/PolishPlan.h"
#include "polishing/PolishPrompt.h"
#include "polishing/PolishResult.h"
#include "polishing/PolishStyle.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace parlo {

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
    using PartialTextHandler = parlo::PartialTextHandler;
    using Available = std::function<bool()>;
    // Runs one model request and returns the whole answer, handing every partial answer
    // to the handler (when set). Cancelling the token asks the request to stop; the
    // polisher never waits for that.
    using Generator = std::function<QCoro::Task<GenerationResult>(
        QString instructions, QString prompt, PartialTextHandler onPartialText, core::CancelToken token)>;
    using Warm = std::function<void(const QString& instructions)>;
    using Status = std::function<platform::LanguageModelStatus()>;
    using Reference = PolishPrompt::Reference;
    // The model run in progress; its cancelled result carries the run's fallback.
    using Pending = core::ExclusiveRun<PolishResult>::Run;

    static constexpr core::Duration defaultTimeout = std::chrono::seconds(12); // one model run
    static constexpr core::Duration replyTimeout = std::chrono::seconds(25);
    static constexpr core::Duration subjectTimeout = std::chrono::seconds(8);
    static constexpr qsizetype longestModelTranscript = 1000; // characters; longer ones skip the model

    // Uses the model behind `requests` (the system's, or a fake in tests).
    explicit TextPolisher(std::shared_ptr<LanguageModelRequests> requests, core::Duration timeout = defaultTimeout);
    // Runs the pipeline over any model: `status` says why `available` is false.
    TextPolisher(Available available, Generator generator, Warm warm, Status status,
                 core::Duration timeout = defaultTimeout);
    TextPolisher(const TextPolisher&) = delete;
    TextPolisher& operator=(const TextPolisher&) = delete;

    const Available available; // whether the model can be used now
    const Generator generator;
    const Warm warm; // prepares a session for these instructions ahead of time
    const Status status;
    const core::Duration timeoutNanoseconds; // of one model run
    // Receives the partial polished text while the model streams (set by the session).
    PartialTextHandler onPartialText;

    const std::optional<Pending>& active() const { return runs_.active(); }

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

    // The status line for the availability of this polisher's model.
    QString availabilityStatus() const;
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
    // Runs the model for `run` as run `id` and waits for its result.
    QCoro::Task<PolishResult> runModel(QUuid id, PolishPlan::ModelRun run, core::CancelToken caller);
    // Hands the run's partial text, widths matched, to `onPartialText` while the run is
    // still the active one.
    PartialTextHandler partialTextHandler(const QUuid& id, const QString& spelled);

    core::ExclusiveRun<PolishResult> runs_;
    core::LifetimeGuard guard_; // the streaming request may outlive the polisher
};

} // namespace parlo
