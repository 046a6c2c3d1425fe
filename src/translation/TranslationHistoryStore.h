#pragma once

#include "core/Expected.h"
#include "core/Files.h"
#include "platform/system/AppPaths.h"
#include "translation/TranslationRecord.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace parlo {

// What `load` did with a history file it could not read.
struct TranslationHistoryRecovery {
    QString reason; // why the file could not be used (for diagnostics)
    QString movedTo; // where it was moved; empty when it could not be moved and was kept in place

    bool kept() const { return movedTo.isEmpty(); }
    // For the user, in Japanese.
    QString message() const;
};

// The translation history file: a JSON array of records, newest first, at most 200,
// written whole and atomically on every change, readable by its owner only.
//
// A file that cannot be read is moved aside under a ".broken-" name and the history
// starts empty. A file that cannot even be moved is kept as it is and never
// overwritten: saving fails until it can be moved (or `clear` removes it).
//
// Main thread only. Keep one store per file: it remembers what `load` found.
class TranslationHistoryStore {
public:
    static constexpr int maximumRecords = 200;
    static constexpr qint64 maximumFileBytes = qint64(512) * 1024 * 1024;

    explicit TranslationHistoryStore(QString url);

    // "translation-history.json" in the application-support folder.
    static QString urlIn(const platform::AppPaths& paths);
    // urlIn the standard folders, worked out once.
    static const QString& defaultURL();

    const QString& url() const { return url_; }

    // The records of the file (not re-sorted, not cut); empty when there is no file,
    // and when it cannot be read (then see `recovery`).
    std::vector<TranslationRecord> load();
    // Set by the last `load` when the file could not be read.
    const std::optional<TranslationHistoryRecovery>& recovery() const { return recovery_; }

    // Writes the first 200 records. The error's message is for the user.
    core::Expected<void> save(const std::vector<TranslationRecord>& records);

    // `record` in front of `records`, at most 200 kept; `records` unchanged when its
    // newest record has the same source, translation and page address.
    static std::vector<TranslationRecord> inserting(const TranslationRecord& record, std::vector<TranslationRecord> records);

    // Renames the file to stem.broken-<yyyyMMdd-HHmmss>[-n].json (local time of `date`)
    // without replacing anything; gives the new path.
    core::Expected<QString, core::FileError> moveAsideBrokenFile(const QDateTime& date);

    // Removes the file and every file moved aside from it (stem.broken-….json in the same
    // folder). Only regular files are removed; a link or anything else under one of
    // those names is left alone, never followed. A missing file is fine; every entry
    // left behind is reported in one message for the user.
    core::Expected<void> clear();
    // Whether there is a file that `clear` would remove.
    bool hasFiles() const;

private:
    QStringList clearableNames() const;

    QString url_;
    std::optional<TranslationHistoryRecovery> recovery_;
};

} // namespace parlo
