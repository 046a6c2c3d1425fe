#pragma once

#include "core/Cancellation.h"
#include "core/Expected.h"
#include "platform/system/DownloadSession.h"
#include "recognition/whisper/WhisperEngineError.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace parlo {

// Fetches one model file into its part file (the final name + ".part"), continuing
// from the bytes an earlier attempt left there with an HTTP range request. Each
// received chunk is written at once; a resumed reply must continue the part file
// exactly. Progress (the part file's byte count) is reported at most once per
// `interval` during the transfer and once more at its end. One object per transfer;
// main thread only.
class PartDownload {
public:
    using Progress = std::function<void(qint64 bytesInPart)>;

    // `range` is the "Range" header ("bytes=N-") or none; `limit` is the artifact's
    // size: the part file never grows past it.
    PartDownload(QString url, QString part, qint64 offset, std::optional<QString> range, double interval,
                 Progress progress, qint64 limit);

    // Ends when every byte is in the part file, or with the could-not-fetch failure, a
    // transport failure (could not start, could not resume, or stopped midway, by whether
    // this transfer got a byte and the part file holds any), a file error, or a
    // cancellation (when `token` is cancelled the transfer is aborted at once; the part
    // file keeps its bytes).
    QCoro::Task<OperationResult<void>> run(platform::DownloadSession& session, core::CancelToken token = {});

    qint64 offset() const { return offset_; }

    static WhisperEngineError couldNotFetch();
    static WhisperEngineError stoppedMidway(const QString& reason);
    static WhisperEngineError couldNotStart(const QString& reason);
    static WhisperEngineError couldNotResume(const QString& reason);
    static WhisperEngineError verificationFailed();
    // The start of a "Content-Range" value "bytes START-…", or none.
    static std::optional<qint64> contentRangeStart(const QString& header);

private:
    QString url_;
    QString part_;
    qint64 offset_;
    std::optional<QString> range_;
    double interval_;
    Progress progress_;
    qint64 limit_;
};

} // namespace parlo
