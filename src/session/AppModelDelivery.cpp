#include "session/AppModel.h"

#include "core/Characters.h"

#include <QPointer>

namespace parlo {

void AppModel::completeSession(const QUuid& sessionID)
{
    if (runID != sessionID)
        return;
    stopWindowCapture();
    selectedText.reset();
    selectedTextError.reset();
    target.reset();
    phase.set(VoicePhase::idle);
    notifyVisualChange();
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

// HAND-OFF: delivery of the recognised text as it stands, until the finishing work
// delivers the polished result with its notes, the quiet-input and microphone-gap
// refusals and new mail. Pastes when automatic pasting is on and a target was captured.
QCoro::Task<void> AppModel::deliverRecognisedText(SessionSnapshot snapshot, QString text,
                                                  core::Clock::TimePoint started, core::CancelToken token)
{
    const QPointer<AppModel> self(this);
    const QUuid sessionID = snapshot.sessionID;
    rawTranscript.set(text);
    transcript.set(core::Characters::trimmedWhitespaceAndNewlines(text));
    processingSeconds.set(std::chrono::duration<double>(core::Clock::now() - started).count());
    phase.set(VoicePhase::finishing);
    notifyVisualChange();

    if (transcript.get().isEmpty()) {
        status.set(noSpeechMessage());
        completeSession(sessionID);
        co_return;
    }
    if (!snapshot.pastesAutomatically || !snapshot.target) {
        status.set(u"文章ができました。「コピー」で入力欄に貼り付けられます。"_qs);
        completeSession(sessionID);
        co_return;
    }

    phase.set(VoicePhase::inserting);
    status.set(u"入力欄に文章を貼り付けています…"_qs);
    notifyVisualChange();
    const auto paste = desktop.pasteText;
    const bool pasted = co_await paste(transcript.get(), *snapshot.target, token);
    if (!self)
        co_return;
    if (!isCurrent(sessionID, token)) {
        completeSession(sessionID);
        co_return;
    }
    lastPasteSucceeded.set(pasted);
    status.set(pasted ? snapshot.target->name + u" へ貼り付け操作を行いました。原文も確認できます。"_qs
                      : u"入力先が変わったか、入力できませんでした。「コピー」で貼り付けられます。"_qs);
    completeSession(sessionID);
}

} // namespace parlo
