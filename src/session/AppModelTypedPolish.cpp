/*
 * Handles the result area's manual actions: a sample text to try polishing without the microphone,
 * reverting to the recognised original, clearing the result, and copying the shown text. Most of
 * these do nothing unless the phase is idle. clearResult still drops the comparison rows during a
 * session.
 */
#include "session/AppModel.h"

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

const QString sampleText = QStringLiteral("えーと、明日の会議は午後3時、いや、午後4時からです。資料はCodexでまとめます。");

} // namespace

void AppModel::insertSampleText()
{
    // Only offered on an empty transcript, so it never replaces the user's text.
    if (phase.get() != VoicePhase::idle || !transcript.get().isEmpty())
        return;
    transcript.set(sampleText);
    run_.current().setStatus(u"例文です。「整える」で、マイクを使わずに試せます。"_s);
}

void AppModel::revertToOriginal()
{
    if (phase.get() != VoicePhase::idle || rawTranscript.get().isEmpty())
        return;
    // The original replaces the polished text, and the result is marked as not coming from AI.
    transcript.set(rawTranscript.get());
    lastUsedAI.set(false);
    aiNote.set(u"原文に戻しました。"_s);
}

void AppModel::clearResult()
{
    comparisonRows.set({});
    comparisonNote.set({});
    if (phase.get() != VoicePhase::idle)
        return;
    transcript.set({});
    rawTranscript.set({});
    aiNote.set({});
    processingSeconds.set(std::nullopt);
    lastUsedAI.set(false);
    lastRecognitionModel.set(std::nullopt);
    microphoneGap.set(0);
    stopWindowCapture();
    contextNote.set({});
}

QString AppModel::visibleText(bool showOriginal) const
{
    // The original is returned only when asked for and when one exists; otherwise the working
    // transcript is.
    return showOriginal && !rawTranscript.get().isEmpty() ? rawTranscript.get() : transcript.get();
}

void AppModel::copyResult(bool showOriginal)
{
    const QString text = visibleText(showOriginal);
    // Nothing is copied during a session or when the chosen text is empty.
    if (phase.get() != VoicePhase::idle || text.isEmpty())
        return;
    desktop.copyText(text); // concealed from clipboard managers
    run_.current().setStatus(u"コピーしました。入力欄で Ctrl+V を押してください。"_s);
}

} // namespace parlo
