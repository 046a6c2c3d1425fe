/*
 * Reads, writes and clears the translation history file and the copies moved aside from it. load
 * reads the whole file under a size cap and decodes a JSON array of records. On any failure other
 * than a missing file, it moves the file aside and remembers the outcome in recovery_. save
 * consults that state so that a file which could not be moved is never overwritten, then writes at
 * most the record limit atomically. clear and hasFiles share one list of names: the file's own
 * name and every broken-copy name beside it.
 */
#include "translation/TranslationHistoryStore.h"

#include "core/JsonParser.h"
#include "core/JsonWriter.h"
#include "core/Normalization.h"
#include "translation/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace parlo {
namespace {

const QString fileName = QStringLiteral("translation-history.json");

// Bytes that are not JSON or a top level that is not an array fail here; each element then goes
// through fromJson.
core::Expected<std::vector<TranslationRecord>> decodeHistory(const QByteArray& bytes)
{
    auto json = core::parseJson(bytes);
    if (!json)
        return core::unexpected(json.error());
    auto array = json->as<core::JsonArray>();
    if (!array)
        return core::unexpected(array.error());
    return core::decodeEach(*array, TranslationRecord::fromJson);
}

} // namespace

// Only the moved file's name is shown, not its folder.
QString TranslationHistoryRecovery::message() const
{
    if (kept())
        return QStringLiteral("翻訳履歴を読み込めませんでした。ファイルを移動できなかったため、上書きせずにそのまま残しています。");
    return QStringLiteral("翻訳履歴を読み込めなかったため、元のファイルを「") + QFileInfo(movedTo).fileName()
        + QStringLiteral("」として残し、新しい履歴を始めます。");
}

TranslationHistoryStore::TranslationHistoryStore(QString url)
    : url_(std::move(url))
{
}

QString TranslationHistoryStore::urlIn(const platform::AppPaths& paths)
{
    return QDir(paths.applicationSupport).filePath(fileName);
}

const QString& TranslationHistoryStore::defaultURL()
{
    static const QString url = urlIn(platform::AppPaths::standard());
    return url;
}

std::vector<TranslationRecord> TranslationHistoryStore::load()
{
    // Cleared first, so recovery only ever describes the latest load.
    recovery_.reset();
    auto bytes = core::readWholeFile(url_, maximumFileBytes);
    // A missing file is a normal first start: empty history, no recovery, nothing moved.
    if (!bytes && bytes.error().notFound())
        return {};
    auto records = bytes ? decodeHistory(*bytes) : core::unexpected(core::Error {bytes.error().message});
    if (records)
        return std::move(*records);

    qCWarning(translationLog) << "the translation history is unreadable:" << records.error().message;
    TranslationHistoryRecovery recovery {records.error().message, {}};
    // A failed move is appended to the reason and leaves movedTo empty, which makes kept() true
    // and blocks later saves.
    auto moved = moveAsideBrokenFile(QDateTime::currentDateTime());
    if (moved)
        recovery.movedTo = *moved;
    else
        recovery.reason += QStringLiteral("; ") + moved.error().message;
    recovery_ = std::move(recovery);
    return {};
}

core::Expected<void> TranslationHistoryStore::save(const std::vector<TranslationRecord>& records)
{
    // An unreadable file that could not be moved aside is the only copy of the
    // user's history: try to move it again, and never write over it.
    if (recovery_ && recovery_->kept() && QFileInfo::exists(url_)) {
        // The retry names the broken copy after the current time, not the time of the failed load.
        auto moved = moveAsideBrokenFile(QDateTime::currentDateTime());
        if (!moved)
            return core::fail(QStringLiteral("翻訳履歴を保存できませんでした。読み込めなかった履歴ファイルを移動できないため、上書きせずに残しています。"));
        // With movedTo filled, kept() is false, so later saves skip this retry.
        recovery_->movedTo = *moved;
    }

    const auto failed = [](const QString& detail) {
        qCWarning(translationLog) << "the translation history could not be saved:" << detail;
        return core::fail(QStringLiteral("翻訳履歴を保存できませんでした。（") + detail + QStringLiteral("）"));
    };
    if (auto folder = core::createFolder(QFileInfo(url_).absolutePath()); !folder)
        return failed(folder.error().message);
    core::JsonArray array;
    // Records past the limit are dropped from the end, so with the list newest first the 200
    // newest survive.
    const std::size_t kept = std::min<std::size_t>(records.size(), maximumRecords);
    array.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i)
        array.push_back(records[i].toJson());
    auto bytes = core::writeJson(array, {.keys = core::JsonKeyOrder::Sorted, .layout = core::JsonLayout::Pretty,
                                             .slashes = core::JsonSlashes::Escaped});
    if (!bytes)
        return failed(bytes.error().message);
    // The history holds text the user selected in other applications.
    if (auto written = core::writeFileAtomically(url_, *bytes, core::FilePermissions::OwnerOnly); !written)
        return failed(written.error().message);
    return {};
}

std::vector<TranslationRecord> TranslationHistoryStore::inserting(const TranslationRecord& record,
                                                                  std::vector<TranslationRecord> records)
{
    if (!records.empty()) {
        const TranslationRecord& newest = records.front();
        using core::Normalization::canonicallyEqual;
        // Only the newest record is compared, in canonical Unicode form, so precomposed and
        // decomposed "é" are equal; a matching record further down does not stop the insert.
        if (canonicallyEqual(newest.source, record.source) && canonicallyEqual(newest.translation, record.translation)
            && canonicallyEqual(newest.pageURL, record.pageURL))
            return records;
    }
    records.insert(records.begin(), record);
    // Insertion comes before trimming, so a full list of 200 loses its oldest record.
    if (records.size() > std::size_t(maximumRecords))
        records.resize(maximumRecords);
    return records;
}

core::Expected<QString, core::FileError> TranslationHistoryStore::moveAsideBrokenFile(const QDateTime& date)
{
    const QString name = QFileInfo(url_).fileName();
    // The callback builds a broken name from the file's own name for each attempt number n that
    // moveAside asks for.
    return core::moveAside(url_, [&](int n) { return core::brokenFileName(name, date, n); });
}

QStringList TranslationHistoryStore::clearableNames() const
{
    const QFileInfo info(url_);
    const QDir folder = info.absoluteDir();
    // The file's own name is always listed, even when absent; broken copies are listed only when
    // the folder exists.
    QStringList names{info.fileName()};
    if (folder.exists()) {
        for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (core::isBrokenFileName(entry, info.fileName()))
                names.append(entry);
        }
    }
    return names;
}

bool TranslationHistoryStore::hasFiles() const
{
    const QDir folder = QFileInfo(url_).absoluteDir();
    const QStringList names = clearableNames();
    return std::any_of(names.cbegin(), names.cend(), [&](const QString& name) {
        const QFileInfo entry(folder.filePath(name));
        // A dangling link does not exist as a file, so isSymLink is checked too; such a link
        // counts here even though clear leaves it in place and reports it.
        return entry.exists() || entry.isSymLink();
    });
}

core::Expected<void> TranslationHistoryStore::clear()
{
    const QDir folder = QFileInfo(url_).absoluteDir();
    const QStringList names = clearableNames();
    QStringList leftBehind;
    for (const QString& name : std::as_const(names)) {
        const QString path = folder.filePath(name);
        const QFileInfo entry(path);
        if (entry.isSymLink() || (entry.exists() && !entry.isFile())) {
            leftBehind.append(name);
            continue;
        }
        // Removing unlinks the name: a link swapped in meanwhile is removed, its target kept.
        if (entry.exists() && !QFile::remove(path) && QFileInfo(path).exists())
            leftBehind.append(name);
    }
    // Recovery is forgotten only once the main file is really gone, so a kept file that survived
    // clear still blocks saves.
    if (!QFileInfo::exists(url_))
        recovery_.reset();
    if (leftBehind.isEmpty())
        return {};
    return core::fail(QStringLiteral("保存した翻訳の履歴を消去できませんでした（") + leftBehind.join(QStringLiteral("、"))
                      + QStringLiteral("）。"));
}

} // namespace parlo
