/*
 * Verifies, downloads and records Whisper model files in one folder. ensureModelFiles walks the
 * artifacts in order and skips any file whose entry in a JSON verification record matches its
 * digest and file identity. Otherwise verifyModelFile hashes the file, and when it does not match,
 * downloadModelFile resumes or restarts a ".part" file, verifies it and renames it into place.
 * Hashing runs on a dedicated thread, and a file whose identity changed during hashing counts as
 * unverified. The record is rewritten at the end when its entries changed or when it was not
 * trusted.
 */
#include "recognition/whisper/WhisperModelStore.h"

#include "core/Background.h"
#include "core/Files.h"
#include "core/Formatting.h"
#include "core/JsonParser.h"
#include "core/JsonWriter.h"
#include "recognition/whisper/PartDownload.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace parlo::WhisperModelStore {

namespace {

using core::JsonObject;
using core::JsonValue;
using Entry = VerificationRecord::Entry;

// A record file over 4 MiB, or one that cannot be read, yields no record.
constexpr qint64 recordReadLimit = 4 * 1024 * 1024;

QString pathIn(const QString& folder, const QString& relative)
{
    return folder + u'/' + relative;
}

int digestLength(DigestAlgorithm algorithm)
{
    // Hex lengths: 40 characters for SHA-1, 64 for the other algorithm, SHA-256.
    return algorithm == DigestAlgorithm::sha1 ? 40 : 64;
}

bool isKnownDigest(const Artifact& artifact)
{
    const QString& digest = artifact.digest;
    // Accepts only lowercase hex of the right length; a digest with uppercase letters counts as
    // unknown and makes verification report no file.
    return digest.size() == digestLength(artifact.digestAlgorithm)
        && std::all_of(digest.begin(), digest.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

JsonValue timeJson(const FileIdentity::Time& time)
{
    return JsonObject{{"seconds", time.seconds}, {"nanoseconds", time.nanoseconds}};
}

// Fails when the member object or either of its two fields is missing.
core::Expected<FileIdentity::Time> timeFrom(const JsonObject& object, const char* key)
{
    auto member = object.get<JsonObject>(key);
    if (!member)
        return core::unexpected(member.error());
    auto seconds = member->get<qint64>("seconds");
    auto nanoseconds = member->get<qint64>("nanoseconds");
    if (!seconds || !nanoseconds)
        return core::fail(u"bad time"_s);
    return FileIdentity::Time{*seconds, *nanoseconds};
}

// Any missing field gives nullopt, and readVerificationRecord then discards the whole record.
std::optional<Entry> entryFrom(const JsonValue& value)
{
    const JsonObject* object = value.objectIf();
    if (!object)
        return std::nullopt;
    auto algorithm = object->get<QString>("algorithm");
    auto digest = object->get<QString>("digest");
    auto sha256 = object->get<QString>("sha256");
    auto file = object->get<JsonObject>("file");
    if (!algorithm || !digest || !sha256 || !file)
        return std::nullopt;
    auto size = file->get<qint64>("size");
    auto device = file->get<qint64>("device");
    auto inode = file->get<quint64>("inode");
    auto modified = timeFrom(*file, "modified");
    auto changed = timeFrom(*file, "changed");
    if (!size || !device || !inode || !modified || !changed)
        return std::nullopt;
    return Entry{*algorithm, *digest, *sha256, FileIdentity{*size, *device, *inode, *modified, *changed}};
}

struct Digests {
    QString pinned; // of the artifact's algorithm
    QString sha256;
};

// Hashes the file in 1 MiB chunks, with the pinned algorithm and SHA-256 in one pass.
// Runs on its own thread.
OperationResult<Digests> digestsOf(const QString& path, DigestAlgorithm algorithm, const core::CancelToken& token)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return core::unexpected(OperationFailure(core::Error{file.errorString()}));
    if (token.isCancelled())
        return cancelled();
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    std::optional<QCryptographicHash> other;
    if (algorithm == DigestAlgorithm::sha1)
        other.emplace(QCryptographicHash::Sha1);
    for (;;) {
        QByteArray chunk = file.read(hashChunkBytes);
        // A read error is checked before the empty-chunk test, so a failed read reports a failure
        // instead of ending as if the file were complete.
        if (file.error() != QFileDevice::NoError)
            return core::unexpected(OperationFailure(core::Error{file.errorString()}));
        if (chunk.isEmpty())
            break;
        sha256.addData(chunk);
        if (other)
            other->addData(chunk);
        chunk = QByteArray(); // one chunk in memory at a time
        if (token.isCancelled())
            return cancelled();
    }
    const QString whole = QString::fromLatin1(sha256.result().toHex());
    return Digests{other ? QString::fromLatin1(other->result().toHex()) : whole, whole};
}

core::Unexpected<OperationFailure> systemFailure(const QString& text)
{
    return failure(core::Error{text});
}

Entry entryFor(const Artifact& artifact, const Verified& verified)
{
    return Entry{algorithmName(artifact.digestAlgorithm), artifact.digest, verified.sha256, verified.file};
}

} // namespace

QString algorithmName(DigestAlgorithm algorithm)
{
    return algorithm == DigestAlgorithm::sha1 ? u"sha1"_s : u"sha256"_s;
}

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    return platform::regularFileStatus(path);
}

QString downloadStatusText(WhisperModelVariant build, qint64 done, qint64 total)
{
    using core::Formatting::decimal;
    return displayName(build) + u"を取得中（初回のみ）… "_s + decimal(double(done) / 1e9, 2) + u'/'
        + decimal(double(total) / 1e9, 2) + u"GB"_s;
}

// A present file of acceptable size adds nothing. Otherwise the artifact's size less a usable part
// file is added: size 1000 with a 300-byte part adds 700, and a part larger than largestSize is
// ignored, so the full 1000 is added.
qint64 remainingDownloadBytes(const std::vector<Artifact>& artifacts, const QString& folder)
{
    qint64 remaining = 0;
    for (const Artifact& artifact : artifacts) {
        const QString path = pathIn(folder, artifact.path);
        const auto present = fileIdentity(path);
        if (present && artifact.fitsSize(present->size))
            continue;
        const auto part = fileIdentity(path + u".part"_s);
        const qint64 partSize = part && part->size <= artifact.largestSize() ? part->size : 0;
        remaining += std::max<qint64>(artifact.size - partSize, 0);
    }
    return remaining;
}

// A record needs both a revision and a files object, and every entry must parse.
std::optional<VerificationRecord> readVerificationRecord(const QString& folder)
{
    const auto bytes = core::readWholeFile(pathIn(folder, recordFileName), recordReadLimit);
    if (!bytes)
        return std::nullopt;
    const auto parsed = core::parseJson(*bytes);
    const JsonObject* top = parsed ? parsed->objectIf() : nullptr;
    if (!top)
        return std::nullopt;
    auto revision = top->get<QString>("revision");
    auto files = top->get<JsonObject>("files");
    if (!revision || !files)
        return std::nullopt;
    VerificationRecord record{*revision, {}};
    for (const JsonObject::Member& member : *files) {
        auto entry = entryFrom(member.value);
        if (!entry)
            return std::nullopt;
        record.files.emplace(member.key, *entry);
    }
    return record;
}

// A record that cannot be serialized or written atomically is removed, so no stale record is left
// to be trusted.
void writeVerificationRecord(const std::map<QString, Entry>& files, const QString& folder, const QString& revision)
{
    JsonObject entries;
    for (const auto& [path, entry] : files) {
        const FileIdentity& id = entry.file;
        entries.insert(path, JsonObject{{"algorithm", entry.algorithm},
                                        {"digest", entry.digest},
                                        {"sha256", entry.sha256},
                                        {"file", JsonObject{{"size", id.size}, {"device", id.device}, {"inode", id.inode},
                                                            {"modified", timeJson(id.modified)},
                                                            {"changed", timeJson(id.changed)}}}});
    }
    const QString path = pathIn(folder, recordFileName);
    // The record is replaced, never written through a link someone left in its place.
    if (platform::isSymbolicLink(path))
        QFile::remove(path);
    const auto bytes = core::writeJson(JsonObject{{"revision", revision}, {"files", entries}});
    if (!bytes || !core::writeFileAtomically(path, *bytes))
        QFile::remove(path);
}

// Returns an empty optional, not a failure, for a missing file, a size outside the margin, an
// unknown digest, a digest mismatch or a changed identity. Failures come only from reading
// attributes, hashing errors or cancellation.
QCoro::Task<OperationResult<std::optional<Verified>>>
verifyModelFile(QString path, Artifact artifact, core::CancelToken token)
{
    using Answer = std::optional<Verified>;
    if (!QFileInfo::exists(path))
        co_return Answer();
    const auto before = fileIdentity(path);
    if (!before)
        co_return systemFailure(u"cannot read the attributes of "_s + path);
    if (!artifact.fitsSize(before->size) || !isKnownDigest(artifact))
        co_return Answer();
    // named: g++ 12 destroys a temporary twice
    auto hashing = [path, algorithm = artifact.digestAlgorithm, token] { return digestsOf(path, algorithm, token); };
    const auto digests = co_await core::onDedicatedThread(std::move(hashing));
    if (!digests)
        co_return core::unexpected(digests.error());
    if (digests->pinned != artifact.digest)
        co_return Answer();
    // A file that changed while it was hashed is not the file that was hashed.
    const auto after = fileIdentity(path);
    if (after != before)
        co_return Answer();
    co_return Verified{*after, digests->sha256};
}

// Progress is reported as doneBefore plus this file's bytes, so one total spans all artifacts.
QCoro::Task<OperationResult<Verified>>
downloadModelFile(Artifact artifact, QString path, platform::DownloadSession& session, double interval, qint64 doneBefore,
                  qint64 total, std::function<void(qint64, qint64)> progress, core::CancelToken token)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        co_return systemFailure(u"cannot create the folder "_s + folder);

    const QString part = path + u".part"_s;
    if (platform::isSymbolicLink(part))
        QFile::remove(part); // a part file is only ever our own
    qint64 partSize = fileIdentity(part) ? fileIdentity(part)->size : 0;
    // A part larger than any acceptable size cannot be resumed, so it is deleted and the download
    // restarts.
    if (partSize > artifact.largestSize()) {
        QFile::remove(part);
        partSize = 0;
    }
    progress(doneBefore + partSize, total);

    // Where the size is known only roughly, a part file of a possible size may already be
    // whole: it is checked before anything is fetched.
    bool complete = partSize == artifact.largestSize();
    if (!complete && artifact.sizeMargin > 0 && artifact.fitsSize(partSize)) {
        auto whole = co_await verifyModelFile(part, artifact, token);
        if (!whole)
            co_return core::unexpected(whole.error());
        complete = whole->has_value();
    }
    if (!complete) {
        std::optional<QString> range;
        // A Range header is sent only for a nonempty part: a 5000-byte part requests
        // "bytes=5000-".
        if (partSize >= 1)
            range = u"bytes="_s + QString::number(partSize) + u'-';
        PartDownload download(artifact.url, part, partSize, range, interval,
                              [progress, doneBefore, total](qint64 bytes) { progress(doneBefore + bytes, total); },
                              artifact.largestSize());
        auto fetched = co_await download.run(session, token);
        if (!fetched)
            co_return core::unexpected(fetched.error());
    }
    if (token.isCancelled())
        co_return cancelled();

    auto verified = co_await verifyModelFile(part, artifact, token);
    if (!verified)
        co_return core::unexpected(verified.error());
    // A part that fails verification is deleted, so the next attempt starts from nothing.
    if (!*verified) {
        QFile::remove(part);
        co_return failure(PartDownload::verificationFailed());
    }
    // The existing target, or a link left at its path, is removed first, since QFile::rename does
    // not overwrite.
    if ((QFileInfo::exists(path) || platform::isSymbolicLink(path)) && !QFile::remove(path))
        co_return systemFailure(u"cannot replace "_s + path);
    if (!QFile::rename(part, path))
        co_return systemFailure(u"cannot move the downloaded file to "_s + path);
    // The identity is the one measured on the part file; ensureModelFiles compares it with the
    // renamed file before recording it.
    co_return **verified;
}

QCoro::Task<OperationResult<void>>
ensureModelFiles(std::vector<Artifact> artifacts, QString folder, platform::DownloadSession& session, double interval,
                 QString expectedRevision, bool trustsRecord, WhisperModelVariant build, Status status,
                 core::CancelToken token)
{
    if (auto created = platform::createPrivateFolder(folder); !created)
        co_return systemFailure(created.error());

    qint64 total = 0;
    for (const Artifact& artifact : artifacts)
        total += artifact.size;

    std::map<QString, Entry> loaded;
    if (trustsRecord) {
        // A record is used only when trusted and written for the expected revision; otherwise
        // every file is hashed.
        if (auto record = readVerificationRecord(folder); record && record->revision == expectedRevision)
            loaded = record->files;
    }
    std::map<QString, Entry> files = loaded;

    // Captures files by reference, so whatever entries exist when an early return happens are
    // still written.
    const auto finish = [&](OperationResult<void> outcome) {
        if (files != loaded || !trustsRecord)
            writeVerificationRecord(files, folder, expectedRevision);
        return outcome;
    };

    qint64 done = 0;
    for (const Artifact& artifact : artifacts) {
        if (token.isCancelled())
            co_return finish(cancelled());
        const QString path = pathIn(folder, artifact.path);
        const auto identity = fileIdentity(path);

        const auto entry = files.find(artifact.path);
        // Skips hashing only when the record's algorithm, digest and full file identity all match
        // and the size is acceptable.
        if (identity && entry != files.end() && isKnownDigest(artifact)
            && entry->second.algorithm == algorithmName(artifact.digestAlgorithm) && entry->second.digest == artifact.digest
            && entry->second.file == *identity && artifact.fitsSize(identity->size)) {
            done += artifact.size;
            continue;
        }
        // The stale entry is dropped first, so a failed check or download leaves no entry for this
        // path.
        files.erase(artifact.path);

        auto verified = co_await verifyModelFile(path, artifact, token);
        if (!verified)
            co_return finish(core::unexpected(verified.error()));
        if (*verified) {
            files[artifact.path] = entryFor(artifact, **verified);
            done += artifact.size;
            continue;
        }

        const auto report = [status, build](qint64 bytes, qint64 all) {
            if (status)
                status(downloadStatusText(build, bytes, all));
        };
        auto downloaded = co_await downloadModelFile(artifact, path, session, interval, done, total, report, token);
        if (!downloaded)
            co_return finish(core::unexpected(downloaded.error()));
        // The entry is recorded only if the placed file has the verified part's inode and device;
        // otherwise it is left out and the next run hashes it again.
        if (const auto placed = fileIdentity(path); placed && placed->inode == downloaded->file.inode
                                                     && placed->device == downloaded->file.device)
            files[artifact.path] = entryFor(artifact, Verified{*placed, downloaded->sha256});
        // Progress advances by the artifact's listed size whether or not an entry was recorded.
        done += artifact.size;
    }
    co_return finish({});
}

} // namespace parlo::WhisperModelStore
