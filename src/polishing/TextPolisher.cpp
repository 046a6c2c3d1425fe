#include "polishing/TextPolisher.h"

#include "core/Characters.h"
#include "core/Clock.h"
#include "core/Graphemes.h"
#include "core/MainThread.h"
#include "core/Normalization.h"
#include "core/Sleep.h"
#include "correction/JapanesePunctuation.h"
#include "polishing/OutputValidator.h"
#include "polishing/PartialTextSink.h"
#include "correction/ScreenSpelling.h"
#include "correction/TextCleanup.h"

namespace parlo {

using core::Normalization::canonicallyEqual;

namespace {

const QString cancelledNote = QStringLiteral("整文を中止しました");

PolishResult cancelledResult(const QString& text)
{
    return {text, false, cancelledNote, false};
}

struct Spelling {
    QString text;
    qsizetype changes = 0;
    QStringList hintWords;
};

Spelling spellFromScreen(const QString& text, const PolishContext& context)
{
    const auto applied = ScreenSpelling::apply(text, context.screenText, context.dictionaryTerms);
    return {applied.text, applied.changes.size(), ScreenSpelling::hintWords(applied.changes)};
}

} // namespace

TextPolisher::TextPolisher()
    : TextPolisher(LanguageModelRequests::shared())
{
}

TextPolisher::TextPolisher(std::shared_ptr<LanguageModelRequests> requests)
    : TextPolisher([requests] { return requests->available(); },
                   [requests](QString instructions, QString prompt, core::CancelToken token) {
                       return requests->generate(std::move(instructions), std::move(prompt), std::move(token));
                   },
                   [requests](const QString& instructions) { requests->warm(instructions); })
{
    status_ = [requests] { return requests->status(); };
}

TextPolisher::TextPolisher(Available available, Generator generator, Warm warm, std::uint64_t timeoutNanoseconds)
    : available(std::move(available))
    , generator(std::move(generator))
    , warm(std::move(warm))
    , timeoutNanoseconds(timeoutNanoseconds)
    , status_([] { return LanguageModelRequests::shared()->status(); })
{
}

TextPolisher::~TextPolisher()
{
    cancel();
}

QCoro::Task<PolishResult> TextPolisher::polish(QString transcript, PolishStyle style, PolishContext context,
                                               bool usesModel, core::CancelToken caller)
{
    cancel();
    if (caller.isCancelled())
        co_return cancelledResult(transcript);

    const Spelling spelling = spellFromScreen(removeSpacesAroundJapanese(transcript), context);
    const QString& spelled = spelling.text;
    const QString screenNote = spelling.changes > 0
        ? QStringLiteral("画面の表記を") + QString::number(spelling.changes) + QStringLiteral("件反映しました。")
        : QString();

    if (style == PolishStyle::verbatim) {
        co_return PolishResult{spelled, false,
                               spelling.changes > 0 ? screenNote + QStringLiteral("そのまま入力します")
                                                    : QStringLiteral("認識したまま入力します"),
                               false};
    }

    const QString cleaned = removeFillers(spelled);
    if (cleaned.isEmpty())
        co_return PolishResult{transcript, false, QStringLiteral("整える文章がありません"), false};

    // The text used whenever the model's text is not.
    const QString fallback = style == PolishStyle::clean
        ? removeFillers(spellFromScreen(removeSpacesAroundJapanese(addJapanesePunctuation(transcript)), context).text)
        : cleaned;
    const bool fallbackIsCleaned = canonicallyEqual(fallback, cleaned);
    const QString fallbackNote = fallbackIsCleaned ? QStringLiteral("認識文を保持しています")
                                                   : QStringLiteral("認識文に句読点だけ付けました");

    if (style == PolishStyle::clean && !usesModel) {
        co_return PolishResult{
            fallback, false,
            screenNote + QStringLiteral("端末内AIを使わずに句読点だけ整えました（AIでの整文は設定でオンにできます）"), true};
    }
    if (core::Graphemes::count(transcript) > longestModelTranscript) {
        co_return PolishResult{fallback, false,
                               QStringLiteral("1,000文字を超えたためAI整文を省略しました。")
                                   + (fallbackIsCleaned ? QStringLiteral("全文を保持しています")
                                                        : QStringLiteral("全文に句読点だけ付けました")),
                               false};
    }
    if (!available())
        co_return PolishResult{cleaned, false, screenNote + QStringLiteral("簡易整形のみ：") + modelAvailabilityStatus(), false};

    const QStringList protectedTerms = context.dictionaryTerms + spelling.hintWords;
    if (const auto shortSentence = punctuateShortSentence(cleaned, style, context);
        shortSentence && !validateOutput(spelled, *shortSentence, protectedTerms, style)) {
        co_return PolishResult{
            *shortSentence, false,
            screenNote + QStringLiteral("短い文のため、端末内AIを使わずに文末の「。」だけ整えました"), true};
    }

    ModelRun run{
        transcript,
        QUuid::createUuid(),
        fallback,
        spelled,
        instructions(style),
        makePrompt(TextCleanup::applySpokenSelfCorrections(cleaned), context, spelling.hintWords),
        protectedTerms,
        style,
        screenNote,
        fallbackNote,
        cleaned,
    };
    const QUuid id = run.id;
    core::OneShot<PolishResult> continuation;
    runModel(continuation, std::move(run), caller);

    // The caller's cancellation may arrive on any thread: hop to the main thread and
    // end this run only if it is still the active one.
    const auto registration = caller.onCancel([this, watch = guard_.watch(), id, fallback] {
        core::postToMain([this, watch, id, fallback] {
            if (watch)
                finish(id, cancelledResult(fallback));
        });
    });
    co_return co_await continuation;
}

void TextPolisher::runModel(core::OneShot<PolishResult> continuation, ModelRun run, const core::CancelToken& caller)
{
    if (caller.isCancelled()) {
        continuation.resume(cancelledResult(run.transcript));
        return;
    }
    active_.emplace(Pending{run.id, run.fallback, continuation, {}, {}});
    const core::LifetimeWatch watch = guard_.watch();

    active_->generationTask = core::spawn([this, watch, run, generator = generator](core::CancelToken token) -> QCoro::Task<void> {
        quint64 sinkTicket = 0;
        if (watch && onPartialText) {
            // Partial text of a run that has ended (cancelled, timed out) is dropped.
            sinkTicket = partialTextSink().fill(
                [this, watch, id = run.id, spelled = run.spelled, handler = onPartialText](const QString& partial) {
                    if (watch && active_ && active_->id == id)
                        handler(OutputValidator::matchAlphanumericWidths(partial, spelled));
                });
        } else {
            partialTextSink().empty();
        }

        const GenerationResult answer = co_await generator(run.instructions, run.prompt, token);
        if (!token.isCancelled() && watch) {
            if (answer) {
                finish(run.id, judgeAnswer(run, *answer));
            } else {
                finish(run.id, {run.fallback, false,
                                run.screenNote + QStringLiteral("AI整文に失敗しました。") + run.fallbackNote
                                    + QStringLiteral("（") + generationErrorLabel(answer.error())
                                    + QStringLiteral("）"),
                                false});
            }
        }
        partialTextSink().emptyIf(sinkTicket);
    });

    if (!active_)
        return;
    active_->timeoutTask = core::spawn([this, watch, id = run.id, fallback = run.fallback, screenNote = run.screenNote,
                                        fallbackNote = run.fallbackNote,
                                        limit = timeoutNanoseconds](core::CancelToken token) -> QCoro::Task<void> {
        if (!co_await core::sleepFor(core::Duration(static_cast<core::Duration::rep>(limit)), token))
            co_return;
        if (watch)
            finish(id, {fallback, false, screenNote + QStringLiteral("AI整文が制限時間を超えたため、") + fallbackNote, false});
    });
}

PolishResult TextPolisher::judgeAnswer(const ModelRun& run, const QString& answer)
{
    const QString trimmed = core::Characters::trimmedWhitespaceAndNewlines(answer);
    if (const auto reason = validateOutput(run.spelled, trimmed, run.protectedTerms, run.style)) {
        return {run.fallback, false,
                run.screenNote + QStringLiteral("AI結果を採用しませんでした（") + *reason + QStringLiteral("）。")
                    + run.fallbackNote,
                false};
    }
    const QString final = matchAlphanumericWidths(trimmed, run.spelled);
    if (canonicallyEqual(final, run.cleaned))
        return {final, true, run.screenNote + QStringLiteral("端末内AIで確認しました（変更なし）"), false};
    return {final, true,
            run.screenNote + QStringLiteral("端末内AIで「") + styleLabel(run.style) + QStringLiteral("」に整えました"),
            false};
}

void TextPolisher::finish(const QUuid& id, PolishResult result)
{
    if (!active_ || active_->id != id)
        return;
    Pending pending = std::move(*active_);
    active_.reset();
    pending.generationTask.cancel();
    pending.timeoutTask.cancel();
    pending.continuation.resume(std::move(result));
}

void TextPolisher::cancel()
{
    if (active_)
        finish(active_->id, cancelledResult(active_->fallback));
}

void TextPolisher::prewarm(PolishStyle style)
{
    if (style == PolishStyle::verbatim)
        return;
    if (available())
        warm(instructions(style));
}

QString TextPolisher::availabilityStatus()
{
    return availabilityStatus(LanguageModelRequests::shared()->status());
}

QString TextPolisher::modelAvailabilityStatus() const
{
    return availabilityStatus(status_());
}

QString TextPolisher::availabilityStatus(const platform::LanguageModelStatus& status)
{
    using Availability = platform::LanguageModelStatus::Availability;
    switch (status.availability) {
    case Availability::available:
        return QStringLiteral("端末内AIを利用できます（AI処理のAPI料金なし）");
    case Availability::deviceNotEligible:
        return QStringLiteral("このMacでは端末内AIを利用できません。簡易整形を使います");
    case Availability::appleIntelligenceNotEnabled:
        return QStringLiteral("AI整文にはシステム設定でApple Intelligenceを有効にする必要があります");
    case Availability::modelNotReady:
        return QStringLiteral("Apple Intelligenceのモデル準備中です。準備が整うまでは簡易整形を使います");
    case Availability::unavailable:
        break;
    }
    return QStringLiteral("端末内AIを利用できません。簡易整形を使います");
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
    return TextCleanup::punctuateShortSentence(text, style == PolishStyle::clean, context.customInstructions,
                                               context.uncertainWords);
}

QString TextPolisher::styleLabel(PolishStyle style)
{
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
