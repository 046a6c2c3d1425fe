#pragma once

#include "core/Expected.h"
#include "core/JsonValue.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace parlo {

// One entry of the translation history.
struct TranslationRecord {
    static constexpr qsizetype sourceLimit = 20'000;
    static constexpr qsizetype translationLimit = 40'000;

    QUuid id;
    QDateTime date;
    QString appName; // where the English text came from
    QString pageTitle; // may be empty
    QString pageURL; // may be empty
    QString source; // the English text as selected or pasted, at most 20,000 characters
    QString translation; // at most 40,000 characters
    // Absent in records written before the flags existed.
    std::optional<bool> sourceWasTruncated;
    std::optional<bool> translationWasTruncated;

    bool operator==(const TranslationRecord&) const = default;

    // A new record of a translation made now: a new id, the texts cut to their limits
    // and both flags set.
    static TranslationRecord make(const QString& source, const QString& translation, const QString& appName,
                                  const QString& pageTitle, const QString& pageURL,
                                  const QDateTime& date = QDateTime::currentDateTimeUtc());

    // The note shown with a reopened record; empty when nothing was cut.
    QString truncationNote() const;
    // The title for lists: the page title, else the application name, else "翻訳".
    QString displayTitle() const;
    // The spoken label of a history-row button: date, title, source excerpt and action.
    QString accessibilityLabel(const QString& action, const QString& date) const;
    // The text on one line (lines joined by spaces), cut to `limit` characters with "…".
    static QString excerpt(const QString& text, qsizetype limit);

    // The history file's form: keys as named here, the id in upper case, the date as
    // UTC whole seconds ("2024-01-31T12:00:00Z"); a flag is left out when absent.
    core::JsonObject toJson() const;
    // Reads that form strictly: every text key is required, the id must be a UUID and
    // the date exactly of that form. Unknown keys are ignored.
    static core::Expected<TranslationRecord> fromJson(const core::JsonValue& json);
};

} // namespace parlo
