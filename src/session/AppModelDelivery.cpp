#include "session/AppModel.h"

#include "core/Characters.h"
#include "core/Formatting.h"

#include <QPointer>

#include <cmath>

namespace parlo {

namespace {

constexpr double refusingGapSeconds = 2.5;
constexpr double lowestPeak = 0.000001; // −120 dB

QString withSpace(const QString& note)
{
    return note.isEmpty() ? note : note + u" "_qs;
}

} // namespace

bool AppModel::endsStale(const QUuid& sessionID, const core::CancelToken& token)
{
    if (isCurrent(sessionID, token))
        return false;
    completeSession(sessionID); // nothing when another session owns the model now
    return true;
}

void AppModel::completeSession(const QUuid& sessionID)
{
    if (runID != sessionID)
        return;
    stopWindowCapture();
    selectedText.reset();
    selectedTextError.reset();
    target.reset();
    advancePhase(PhaseEvent::ended);
    notifyVisualChange();
}

// Publishes the polished result (none: no text was recognised), then pastes it, keeps
// it for copying or opens it as a new mail message.
QCoro::Task<void> AppModel::deliver(SessionSnapshot snapshot, FinishingValues values,
                                    std::optional<PolishResult> result, core::CancelToken token)
{
    const QUuid sessionID = snapshot.sessionID;
    if (result) {
        if (endsStale(sessionID, token))
            co_return;
        transcript.set(formatForEmailStyle(result->text, snapshot.style, snapshot.replyWindow));
        // The partial note stays: a text cut short must not read as a complete result.
        aiNote.set(values.notes(snapshot.microphoneNote) + result->note);
        lastUsedAI.set(result->usedAI || result->markedWithoutModel);
        processingSeconds.set(core::secondsSince(values.started));
        advancePhase(PhaseEvent::resultSettling);
        notifyVisualChange();
    }

    const double gap = microphoneGap.get();
    if (!transcript.get().isEmpty() && gap > 0)
        aiNote.set(withSpace(aiNote.get()) + u"録音の途中でマイクの音声が約"_qs + core::Formatting::decimal(gap, 1)
                   + u"秒途切れました。その間に話した言葉は文章に入っていません。"_qs);
    const bool pastePossible = snapshot.pastesAutomatically && snapshot.target;

    if (transcript.get().isEmpty()) {
        status.set(noSpeechMessage());
        completeSession(sessionID);
        co_return;
    }
    if (values.quietInput) {
        if (endsStale(sessionID, token))
            co_return;
        aiNote.set(withSpace(aiNote.get()) + quietInputWarning(microphoneReading.get()));
        setClosingStatus(pastePossible ? u"マイクの音が小さかったため、貼り付けは行いませんでした。内容を確認して「コピー」で貼り付けられます。"_qs
                                       : u"文章ができました。マイクの音が小さかったため、内容をご確認ください。"_qs,
                         values);
        completeSession(sessionID);
        co_return;
    }
    if (gap >= refusingGapSeconds) {
        setClosingStatus(pastePossible ? u"録音の途中でマイクの音声が途切れたため、貼り付けは行いませんでした。内容を確認して「コピー」で貼り付けられます。"_qs
                                       : u"文章ができました。録音の途中でマイクの音声が途切れたため、内容をご確認ください。"_qs,
                         values);
        completeSession(sessionID);
        co_return;
    }
    if (snapshot.style == PolishStyle::email && snapshot.opensMailApp
        && (!snapshot.target || !desktop.isDefaultMailApp(snapshot.target->pid))) {
        if (endsStale(sessionID, token))
            co_return;
        const QPointer<AppModel> self(this);
        const bool opened = co_await composeNewMail();
        if (!self)
            co_return;
        if (runID == sessionID)
            lastPasteSucceeded.set(opened);
        completeSession(sessionID);
        co_return;
    }
    if (pastePossible) {
        co_await pasteResult(std::move(snapshot), std::move(values), token);
        co_return;
    }
    if (endsStale(sessionID, token))
        co_return;
    setClosingStatus(u"文章ができました。「コピー」で入力欄に貼り付けられます。"_qs, values);
    completeSession(sessionID);
}

QCoro::Task<void> AppModel::pasteResult(SessionSnapshot snapshot, FinishingValues values, core::CancelToken token)
{
    const QPointer<AppModel> self(this);
    const QUuid sessionID = snapshot.sessionID;
    advancePhase(PhaseEvent::pasteStarted);
    status.set(u"入力欄に文章を貼り付けています…"_qs);
    notifyVisualChange();
    const auto paste = desktop.pasteText;
    const bool pasted = co_await paste(transcript.get(), *snapshot.target, token);
    if (!self)
        co_return;
    if (endsStale(sessionID, token))
        co_return;
    lastPasteSucceeded.set(pasted);
    setClosingStatus(pasted ? snapshot.target->name + u" へ貼り付け操作を行いました。原文も確認できます。"_qs
                            : u"入力先が変わったか、入力できませんでした。「コピー」で貼り付けられます。"_qs,
                     values);
    completeSession(sessionID);
}

QCoro::Task<void> AppModel::deliverReplyDraft(SessionSnapshot snapshot, FinishingValues values, PolishResult draft,
                                              ReplySource::Kind kind, core::CancelToken token)
{
    const QUuid sessionID = snapshot.sessionID;
    if (endsStale(sessionID, token))
        co_return;
    transcript.set(draft.text);
    aiNote.set(values.partialNote + values.boostNote + draft.note);
    lastUsedAI.set(draft.usedAI);
    processingSeconds.set(core::secondsSince(values.started));
    replyDraftReady.set(true);
    advancePhase(PhaseEvent::resultSettling);
    setClosingStatus(kind == ReplySource::Kind::appleMail
                         ? u"返信の下書きができました。「メールで返信を開く」で メール の返信画面に入ります。"_qs
                         : u"返信の下書きができました。「コピー」して返信画面に貼り付けてください。"_qs,
                     values);
    completeSession(sessionID);
    co_return;
}

void AppModel::setClosingStatus(const QString& text, const FinishingValues& values)
{
    status.set(values.textIsPartial ? text + values.partialNote : text);
}

QString AppModel::formatForEmailStyle(const QString& text, PolishStyle style, bool replyWindow) const
{
    if (style != PolishStyle::email)
        return text;
    const bool include = replyWindow ? !emailFormat.get().trimsForReplies : true;
    return emailFormat.get().formatBody(text, std::nullopt, include, include);
}

QString AppModel::noSpeechMessage() const
{
    const QString general = u"音声を認識できませんでした。マイクを確認して、もう一度お試しください。"_qs;
    const auto& reading = microphoneReading.get();
    if (!reading || !reading->isFinal)
        return general;
    QString name = core::Characters::trimmedWhitespaceAndNewlines(reading->device.name.value_or(QString()));
    if (name.isEmpty())
        name = u"使用中のマイク"_qs;
    switch (reading->state) {
    case MicrophoneReading::State::interrupted:
        return name + u"の音声が途中で途切れました。入力機器や接続を確認して、もう一度お試しください。"_qs;
    case MicrophoneReading::State::noData:
        return name + u"から音声データが届きませんでした。入力機器や接続を確認して、もう一度お試しください。"_qs;
    default:
        break;
    }
    if (reading->receivedSignal)
        return general;
    return name + u"の音量が小さいか、声を検出できませんでした。マイクの位置や入力音量を確認して、もう一度お試しください。"_qs;
}

QString AppModel::quietInputWarning(const std::optional<MicrophoneReading>& reading)
{
    const double peak = std::max(reading ? reading->peak : 0.0, lowestPeak);
    const QString peakText = core::Formatting::decimal(20.0 * std::log10(peak), 0) + u" dB"_qs;
    const QString voicedText = core::Formatting::decimal((reading ? reading->loudWindowCount : 0) * 0.1, 1) + u"秒"_qs;
    const QString name =
        reading ? core::Characters::trimmedWhitespaceAndNewlines(reading->device.name.value_or(QString())) : QString();
    const QString label = name.isEmpty() ? u"マイクの入力"_qs : u"「"_qs + name + u"」の入力"_qs;
    return label + u"が小さかったため（ピーク "_qs + peakText + u"・声らしい区間 "_qs + voicedText
        + u"）、聞き間違いの可能性があります。"_qs;
}

} // namespace parlo
