#include "session/AppModel.h"

#include "core/Characters.h"
#include "correction/ReadingMatcher.h"
#include "polishing/TextPolisher.h"
#include "vocabulary/Vocabulary.h"
#include "vocabulary/VocabularyMatching.h"
#include "session/SessionTexts.h"

#include <QPointer>

namespace parlo {

namespace {

const QString sampleText = QStringLiteral("えーと、明日の会議は午後3時、いや、午後4時からです。資料はCodexでまとめます。");

} // namespace

// Polishing what the user typed or pasted into the text box, outside any recording.
void AppModel::polishTypedText()
{
    if (phase.get() != VoicePhase::idle || core::Characters::trimmedWhitespaceAndNewlines(transcript.get()).isEmpty())
        return;
    refreshCapabilities();
    stopWindowCapture();
    contextNote.set({});
    rawTranscript.set(transcript.get());

    // The same corrections as a dictation's.
    const Vocabulary vocabulary = parseVocabulary(activeDictionaryText());
    const QString corrected = ReadingMatcher::applyWithVocabulary(transcript.get(), vocabulary).text;
    const PolishStyle polishStyle = style.get();
    const bool usesModel = cleanStyleUsesAI.get();
    const PolishContext context{
        .appName = {},
        .surroundingText = {},
        .dictionaryTerms = vocabulary.terms(),
        .customInstructions = effectiveCustomInstructions(),
        .screenText = {},
        .uncertainWords = {},
    };

    runID = QUuid::createUuid();
    const QUuid sessionID = runID;
    lastPasteSucceeded.set(false);
    microphoneGap.set(0);
    polishPreview.set({}); // the last session's streamed text is not this one's
    advancePhase(PhaseEvent::polishingStarted);
    status.set(SessionTexts::polishing());
    aiNote.set({});
    notifyVisualChange();

    const QPointer<AppModel> self(this);
    operation = core::spawn([self, corrected, polishStyle, context, usesModel,
                             sessionID](core::CancelToken token) -> QCoro::Task<void> {
        if (!self)
            co_return;
        const core::Clock::TimePoint started = core::Clock::now();
        const PolishResult result = co_await self->polisher_.polish(corrected, polishStyle, context, usesModel, token);
        if (self)
            self->finishTypedPolish(result, polishStyle, sessionID, started, token);
    });
}

void AppModel::finishTypedPolish(const PolishResult& result, PolishStyle polishedStyle, const QUuid& sessionID,
                                 core::Clock::TimePoint started, const core::CancelToken& token)
{
    // A cancel resets the phase itself; a newer operation owns the screen.
    if (!isCurrent(sessionID, token))
        return;
    // The observer resets the correction baseline.
    transcript.set(formatForEmailStyle(result.text, polishedStyle, false));
    lastUsedAI.set(result.usedAI || result.markedWithoutModel);
    aiNote.set(result.note);
    processingSeconds.set(core::secondsSince(started));
    advancePhase(PhaseEvent::ended);
    status.set(lastUsedAI.get() ? u"文章を整えました。原文と見比べられます。"_qs
                                : u"文章を確認できます。整文の状態をご確認ください。"_qs);
    notifyVisualChange();
}

void AppModel::insertSampleText()
{
    if (phase.get() != VoicePhase::idle || !transcript.get().isEmpty())
        return;
    transcript.set(sampleText);
    status.set(u"例文です。「整える」で、マイクを使わずに試せます。"_qs);
}

void AppModel::revertToOriginal()
{
    if (phase.get() != VoicePhase::idle || rawTranscript.get().isEmpty())
        return;
    transcript.set(rawTranscript.get());
    lastUsedAI.set(false);
    aiNote.set(u"原文に戻しました。"_qs);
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
    return showOriginal && !rawTranscript.get().isEmpty() ? rawTranscript.get() : transcript.get();
}

void AppModel::copyResult(bool showOriginal)
{
    const QString text = visibleText(showOriginal);
    if (phase.get() != VoicePhase::idle || text.isEmpty())
        return;
    desktop.copyText(text); // concealed from clipboard managers
    status.set(u"コピーしました。入力欄で Ctrl+V を押してください。"_qs);
}

} // namespace parlo
