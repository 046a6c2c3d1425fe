#pragma once

#include "core/Clock.h"
#include "platform/languagemodel/LanguageModel.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace parlo::platform {

// The language model of tests: every answer is scripted, every call is recorded.
//
//   auto model = std::make_shared<FakeLanguageModel>();
//   model->queue(FakeLanguageModel::Response::answer("整えた文。", core::seconds(1)));
//
// Requests take the queued responses in order; when the queue is empty they get the
// default response (an empty answer unless set). Sessions made from it may outlive it.
class FakeLanguageModel final : public LanguageModel {
public:
    struct Response {
        struct Snapshot {
            core::Duration delay{}; // logical time before this snapshot
            QString content; // the whole answer so far
        };

        std::vector<Snapshot> snapshots;
        core::Duration endDelay{}; // after the last snapshot, before the end
        std::optional<LanguageModelError> error; // the stream fails at its end
        bool silent = false; // after the snapshots, never ends by itself
        bool honoursCancellation = true; // false: goes on as if nothing happened

        static Response answer(QString text, core::Duration delay = {});
        static Response streamed(std::vector<Snapshot> snapshots);
        static Response failure(LanguageModelError error, core::Duration delay = {});
        static Response silence();
        Response ignoringCancellation() const;
    };

    struct SessionRecord {
        QString instructions;
        QStringList prewarmPrefixes; // one entry per prewarm call
    };

    struct Request {
        int session = -1; // index into sessions()
        QString instructions;
        QString prompt;
        GenerationOptions options;
    };

    FakeLanguageModel();

    void setStatus(LanguageModelStatus status);
    void setAvailable(bool available);
    // Turns token counting on: `count` answers every tokenCount call.
    void setTokenCounting(qint64 contextSize,
                          std::function<core::Expected<qint64, LanguageModelError>(const QString&)> count);
    // Ends every stream still running as cancelled, also one that is silent or ignores
    // its caller's cancellation: for the end of a test, so that no caller waits forever.
    void endStreams();
    void queue(Response response);
    void setDefaultResponse(Response response);

    const std::vector<SessionRecord>& sessions() const;
    const std::vector<Request>& requests() const;
    const QStringList& countedTexts() const;
    int runningStreams() const; // streams that have not ended yet
    int cancelledStreams() const; // streams that stopped because they were cancelled

    LanguageModelStatus status() const override;
    std::shared_ptr<LanguageModelSession> makeSession(const QString& instructions) override;
    bool countsTokens() const override;
    qint64 contextSize() const override;
    QCoro::Task<core::Expected<qint64, LanguageModelError>> tokenCount(QString text) override;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace parlo::platform
