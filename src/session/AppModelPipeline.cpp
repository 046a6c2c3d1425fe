#include "session/AppModel.h"

#include "recognition/apple/DictationEngine.h"

#include <QPointer>

namespace parlo {

// The finishing pipeline: from the end of a recording to the text that is delivered.
// Every await is followed by a staleness check: a session that was cancelled or
// superseded meanwhile ends at completeSession (which ignores a stale id) without
// writing anything else.
QCoro::Task<void> AppModel::finishPipeline(SessionSnapshot snapshot, core::CancelToken token)
{
    const QPointer<AppModel> self(this);
    const core::Clock::TimePoint started = core::Clock::now();
    const QUuid sessionID = snapshot.sessionID;

    const OperationResult<QString> finished = co_await engine_.finish(token);
    if (!self)
        co_return;
    if (!finished) {
        // The recogniser's errors carry their own Japanese text.
        if (runID == sessionID && !finished.error().isCancellation())
            status.set(finished.error().message());
        completeSession(sessionID);
        co_return;
    }
    if (!isCurrent(sessionID, token)) {
        completeSession(sessionID);
        co_return;
    }
    recognitionPreview.set({});

    // HAND-OFF: the rest of the pipeline (translate command, comparison step, warming
    // after recognition, window context, reranking, vocabulary and reading corrections,
    // doubtful words, punctuation-only text, notes, input boost, the final polishing
    // context, then the reply draft or polishing) is the finishing work's. Until it is
    // in place the recognised text is delivered as it stands.
    co_await deliverRecognisedText(std::move(snapshot), *finished, started, token);
}

} // namespace parlo
