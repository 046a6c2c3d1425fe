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

namespace parlo::WhisperModelStore {

namespace {

using core::JsonObject;
using core::JsonValue;
using Entry = VerificationRecord::Entry;

constexpr qint64 recordReadLimit = 4 * 1024 * 1024;

QString pathIn(const QString& folder, const QString& relative)
{
    return folder + u'/' + relative;
}

bool isKnownDigest(const QString& digest)
{
    return digest.size() == 64
        && std::all_of(digest.begin(), digest.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

JsonValue timeJson(const FileIdentity::Time& time)
{
    return JsonObject{{"seconds", time.seconds}, {"nanoseconds", time.nanoseconds}};
}

core::Expected<FileIdentity::Time> timeFrom(const JsonObject& object, const char* key)
{
    auto member = object.get<JsonObject>(key);
    if (!member)
        return core::unexpected(member.error());
    auto seconds = member->get<qint64>("seconds");
    auto nanoseconds = member->get<qint64>("nanoseconds");
    if (!seconds || !nanoseconds)
        return core::fail(u"bad time"_qs);
    return FileIdentity::Time{*seconds, *nanoseconds};
}

std::optional<Entry> entryFrom(const JsonValue& value)
{
    const JsonObject* object = value.objectIf();
    if (!object)
        return std::nullopt;
    auto sha256 = object->get<QString>("sha256");
    auto file = object->get<JsonObject>("file");
    if (!sha256 || !file)
        return std::nullopt;
    auto size = file->get<qint64>("size");
    auto device = file->get<qint64>("device");
    auto inode = file->get<quint64>("inode");
    auto modified = timeFrom(*file, "modified");
    auto changed = timeFrom(*file, "changed");
    if (!size || !device || !inode || !modified || !changed)
        return std::nullopt;
    return Entry{*sha256, FileIdentity{*size, *device, *inode, *modified, *changed}};
}

// Hashes the file in 1 MiB chunks. Runs on its own thread.
OperationResult<QString> sha256Of(const QString& path, const core::CancelToken& token)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return core::unexpected(OperationFailure(core::Error{file.errorString()}));
    if (token.isCancelled())
        return cancelled();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (;;) {
        QByteArray chunk = file.read(hashChunkBytes);
        if (file.error() != QFileDevice::NoError)
            return core::unexpected(OperationFailure(core::Error{file.errorString()}));
        if (chunk.isEmpty())
            break;
        hash.addData(chunk);
        chunk = QByteArray(); // one chunk in memory at a time
        if (token.isCancelled())
            return cancelled();
    }
    return QString::fromLatin1(hash.result().toHex());
}

core::Unexpected<OperationFailure> systemFailure(const QString& text)
{
    return failure(core::Error{text});
}

} // namespace

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    return platform::regularFileStatus(path);
}

QString downloadStatusText(WhisperModelVariant build, qint64 done, qint64 total)
{
    using core::Formatting::decimal;
    return displayName(build) + u"を取得中（初回のみ）… "_qs + decimal(double(done) / 1e9, 2) + u'/'
        + decimal(double(total) / 1e9, 2) + u"GB"_qs;
}

qint64 remainingDownloadBytes(const std::vector<Artifact>& artifacts, const QString& folder)
{
    qint64 remaining = 0;
    for (const Artifact& artifact : artifacts) {
        const QString path = pathIn(folder, artifact.path);
        const auto present = fileIdentity(path);
        if (present && present->size == artifact.size)
            continue;
        const auto part = fileIdentity(path + u".part"_qs);
        const qint64 partSize = part && part->size <= artifact.size ? part->size : 0;
        remaining += artifact.size - partSize;
    }
    return remaining;
}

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

void writeVerificationRecord(const std::map<QString, Entry>& files, const QString& folder, const QString& revision)
{
    JsonObject entries;
    for (const auto& [path, entry] : files) {
        const FileIdentity& id = entry.file;
        entries.insert(path, JsonObject{{"sha256", entry.sha256},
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

QCoro::Task<OperationResult<std::optional<FileIdentity>>>
verifyModelFile(QString path, Artifact artifact, core::CancelToken token)
{
    if (!QFileInfo::exists(path))
        co_return std::optional<FileIdentity>();
    const auto before = fileIdentity(path);
    if (!before)
        co_return systemFailure(u"cannot read the attributes of "_qs + path);
    if (before->size != artifact.size || !isKnownDigest(artifact.sha256))
        co_return std::optional<FileIdentity>();
    auto hashing = [path, token] { return sha256Of(path, token); }; // named: g++ 12 destroys a temporary twice
    const auto digest = co_await core::onDedicatedThread(std::move(hashing));
    if (!digest)
        co_return core::unexpected(digest.error());
    if (*digest != artifact.sha256)
        co_return std::optional<FileIdentity>();
    // A file that changed while it was hashed is not the file that was hashed.
    const auto after = fileIdentity(path);
    if (after != before)
        co_return std::optional<FileIdentity>();
    co_return after;
}

QCoro::Task<OperationResult<void>>
downloadModelFile(Artifact artifact, QString path, platform::DownloadSession& session, double interval, qint64 doneBefore,
                  qint64 total, std::function<void(qint64, qint64)> progress, core::CancelToken token)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        co_return systemFailure(u"cannot create the folder "_qs + folder);

    const QString part = path + u".part"_qs;
    if (platform::isSymbolicLink(part))
        QFile::remove(part); // a part file is only ever our own
    qint64 partSize = fileIdentity(part) ? fileIdentity(part)->size : 0;
    if (partSize > artifact.size) {
        QFile::remove(part);
        partSize = 0;
    }
    progress(doneBefore + partSize, total);

    if (partSize < artifact.size) {
        std::optional<QString> range;
        if (partSize >= 1)
            range = u"bytes="_qs + QString::number(partSize) + u'-';
        PartDownload download(artifact.url, part, partSize, range, interval,
                              [progress, doneBefore, total](qint64 bytes) { progress(doneBefore + bytes, total); },
                              artifact.size);
        auto fetched = co_await download.run(session, token);
        if (!fetched)
            co_return fetched;
    }
    if (token.isCancelled())
        co_return cancelled();

    auto verified = co_await verifyModelFile(part, artifact, token);
    if (!verified)
        co_return core::unexpected(verified.error());
    if (!*verified) {
        QFile::remove(part);
        co_return failure(PartDownload::verificationFailed());
    }
    if ((QFileInfo::exists(path) || platform::isSymbolicLink(path)) && !QFile::remove(path))
        co_return systemFailure(u"cannot replace "_qs + path);
    if (!QFile::rename(part, path))
        co_return systemFailure(u"cannot move the downloaded file to "_qs + path);
    co_return {};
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
        if (auto record = readVerificationRecord(folder); record && record->revision == expectedRevision)
            loaded = record->files;
    }
    std::map<QString, Entry> files = loaded;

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
        if (identity && entry != files.end() && isKnownDigest(artifact.sha256) && entry->second.sha256 == artifact.sha256
            && entry->second.file == *identity && identity->size == artifact.size) {
            done += artifact.size;
            continue;
        }
        files.erase(artifact.path);

        auto verified = co_await verifyModelFile(path, artifact, token);
        if (!verified)
            co_return finish(core::unexpected(verified.error()));
        if (*verified) {
            files[artifact.path] = Entry{artifact.sha256, **verified};
            done += artifact.size;
            continue;
        }

        const auto report = [status, build](qint64 bytes, qint64 all) {
            if (status)
                status(downloadStatusText(build, bytes, all));
        };
        auto downloaded = co_await downloadModelFile(artifact, path, session, interval, done, total, report, token);
        if (!downloaded)
            co_return finish(downloaded);
        if (const auto placed = fileIdentity(path))
            files[artifact.path] = Entry{artifact.sha256, *placed};
        done += artifact.size;
    }
    co_return finish({});
}

} // namespace parlo::WhisperModelStore
