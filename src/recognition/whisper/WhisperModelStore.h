#pragma once

#include "core/Cancellation.h"
#include "core/Expected.h"
#include "platform/system/DownloadSession.h"
#include "platform/system/FileStatus.h"
#include "recognition/whisper/WhisperArtifact.h"
#include "recognition/whisper/WhisperBuilds.h"
#include "recognition/whisper/WhisperEngineError.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace parlo {

// Makes sure a build's folder holds every file of its list, byte for byte: missing or
// wrong files are downloaded resumably and verified against their pinned digest (the
// file's SHA-256 is recorded as well). Files once verified
// are not hashed again while the file system reports the same file, which the record
// "verified.json" in the folder remembers. Stateless; main thread only (hashing runs
// on a thread of its own).
namespace WhisperModelStore {

using FileIdentity = platform::FileStatus;

struct VerificationRecord {
    struct Entry {
        QString algorithm; // the name of the digest's algorithm
        QString digest; // the artifact's digest when the file was found to match it
        QString sha256; // the file's SHA-256 then
        FileIdentity file; // the file's identity right after that

        bool operator==(const Entry&) const = default;
    };

    QString revision;
    std::map<QString, Entry> files; // by artifact path

    bool operator==(const VerificationRecord&) const = default;
};

inline const QString recordFileName = QStringLiteral("verified.json");
inline constexpr qint64 hashChunkBytes = 1'048'576;

using Status = std::function<void(const QString& text)>;

// Ensures every artifact in `folder`. `trustsRecord` false hashes every file and
// rewrites the record. Status texts report download progress. Fails with the
// download's and verification's errors, a file system error, or a cancellation;
// the record is written first, so files verified before a failure stay trusted.
QCoro::Task<OperationResult<void>>
ensureModelFiles(std::vector<Artifact> artifacts, QString folder, platform::DownloadSession& session, double interval,
                 QString expectedRevision, bool trustsRecord, WhisperModelVariant build, Status status,
                 core::CancelToken token = {});

// Bytes still to download: files missing or of the wrong size, less what their part
// files already hold. Reads sizes only.
qint64 remainingDownloadBytes(const std::vector<Artifact>& artifacts, const QString& folder);

QString downloadStatusText(WhisperModelVariant build, qint64 done, qint64 total);

// A file found to match its artifact: its identity while it was hashed and its SHA-256.
struct Verified {
    FileIdentity file;
    QString sha256;
};

// Whether the file at `path` has the artifact's size and digest. A file that changed
// while it was hashed, or one whose digest is unknown, does not match.
QCoro::Task<OperationResult<std::optional<Verified>>>
verifyModelFile(QString path, Artifact artifact, core::CancelToken token = {});

// Downloads the artifact into its part file beside `path`, verifies it and moves it
// into place. `progress` gets (bytes done, bytes in all).
QCoro::Task<OperationResult<Verified>>
downloadModelFile(Artifact artifact, QString path, platform::DownloadSession& session, double interval, qint64 doneBefore,
                  qint64 total, std::function<void(qint64, qint64)> progress, core::CancelToken token = {});

std::optional<FileIdentity> fileIdentity(const QString& path);

std::optional<VerificationRecord> readVerificationRecord(const QString& folder);
// Writes the record atomically; on failure deletes the stale one. Never fails.
void writeVerificationRecord(const std::map<QString, VerificationRecord::Entry>& files, const QString& folder,
                             const QString& revision);

} // namespace WhisperModelStore

} // namespace parlo
