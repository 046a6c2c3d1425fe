/*
 * Classifies incoming entries against a vocabulary through Registry, which maps the matching key
 * of every term and reading to the first term that claimed it. validateDictionaryText feeds a
 * whole text's entries through it in order and fails on the first clash. buildImportPreview first
 * registers every existing row, then judges each package item and registers each addition, so
 * later items see earlier ones. The existing spelling wins because claims are never overwritten.
 */
#include "vocabulary/ImportPreview.h"

#include "vocabulary/ExchangeFiles.h"
#include "vocabulary/Vocabulary.h"
#include "vocabulary/VocabularyDocument.h"
#include "vocabulary/VocabularyText.h"
#include "vocabulary/VocabularyTexts.h"

namespace parlo {

using namespace VocabularyExchange;

namespace {

// Who owns which reading or term while a preview or bulk check runs.
class Registry {
public:
    // The term becomes known; it owns its own key and its readings' keys unless an
    // earlier term does.
    void registerEntry(const QStringList& readings, const QString& term)
    {
        // Known terms are stored by normalised spelling, while ownership is keyed by matchingKey.
        knownTerms_.insert(normalizeVocabularyText(term).toUtf8());
        const auto claim = [&](const QString& text) {
            const QString key = matchingKey(text);
            // The first claim wins: a later term with the same key never takes over, which lets
            // conflictMessage name the earlier term.
            if (!owners_.contains(key))
                owners_.insert(key, term);
        };
        claim(term);
        for (const QString& reading : readings)
            claim(reading);
    }

    // Why the entry clashes with another term, if it does.
    std::optional<QString> conflictMessage(const QStringList& readings, const QString& term) const
    {
        QStringList texts{term};
        texts += readings;
        for (const QString& text : texts) {
            const auto owner = owners_.constFind(matchingKey(text));
            // A key owned by a term of the same normalised spelling is no clash, so an entry may
            // repeat its own term's readings. The term is checked before its readings, and the
            // first clash found is reported.
            if (owner != owners_.cend() && !sameSpelling(*owner, term))
                return QStringLiteral("「") + text + QStringLiteral("」は「") + *owner
                    + QStringLiteral("」として登録済みのため、変更しません。");
        }
        return std::nullopt;
    }

    bool owns(const QString& text) const { return owners_.contains(matchingKey(text)); }
    bool isKnownTerm(const QString& term) const { return knownTerms_.contains(normalizeVocabularyText(term).toUtf8()); }

private:
    static bool sameSpelling(const QString& a, const QString& b)
    {
        return normalizeVocabularyText(a).toUtf8() == normalizeVocabularyText(b).toUtf8();
    }

    QHash<QString, QString> owners_;
    QSet<QByteArray> knownTerms_;
};

} // namespace

qsizetype Preview::countOfDisposition(Disposition disposition) const
{
    // Counts over all rows, NotSelected rows included.
    return std::count_if(rows.cbegin(), rows.cend(), [disposition](const Row& row) { return row.disposition == disposition; });
}

Result<void> VocabularyExchange::validateDictionaryText(const QString& text)
{
    // The limit counts the UTF-8 bytes of the text, not characters.
    if (text.toUtf8().size() > maximumFileBytes)
        return failure(QStringLiteral("辞書は 1 MiB 以下にしてください。"));
    const auto items = parseExchangeText(text);
    if (!items)
        return core::unexpected(items.error());
    if (items->size() > Vocabulary::maximumEntries)
        return failure(VocabularyTexts::limitReached());
    Registry registry;
    for (qsizetype index = 0; index < items->size(); ++index) {
        // Positions count parsed items from 1, and blank and comment lines are not counted, so
        // positions differ from line numbers when such lines are present.
        const QString position = QString::number(index + 1) + QStringLiteral("件目：");
        const auto clean = validateItem(items->at(index).aliases, items->at(index).term);
        if (!clean)
            return failure(position + clean.error().message);
        if (const auto conflict = registry.conflictMessage(clean->aliases, clean->term))
            return failure(position + *conflict);
        // Only valid, non-clashing entries are registered, so each entry is checked against
        // earlier entries only.
        registry.registerEntry(clean->aliases, clean->term);
    }
    return {};
}

Preview buildImportPreview(const Package& package, const QString& text, const std::optional<QSet<qsizetype>>& selection)
{
    // mergedSource starts as the text and is replaced at the end.
    Preview preview{text, package.name, {}, text, {}};
    Registry registry;
    const VocabularyDocument document(text);
    for (const VocabularyDocument::Row& row : document.rows)
        registry.registerEntry(row.entry.aliases, row.entry.term);
    // Starting from the existing rows makes the entry limit cover the vocabulary plus all
    // additions.
    qsizetype entryCount = document.rows.size();
    // Package validation runs once; if it fails, every selected item becomes Invalid with the same
    // message.
    const auto packageCheck = validatePackage(package.name, package.version, package.entries);

    QStringList newLines;
    for (qsizetype id = 0; id < package.entries.size(); ++id) {
        const Item& item = package.entries[id];
        const auto row = [&](Item entry, Disposition disposition, QString message) {
            preview.rows.append({id, std::move(entry), disposition, std::move(message)});
        };
        // The checks run in a fixed order (selection, package, item, conflict, duplicate, limit,
        // line), and the first one that applies decides the row.
        if (selection && !selection->contains(id)) {
            row(item, Disposition::NotSelected, QStringLiteral("選択していません。"));
            continue;
        }
        if (!packageCheck) {
            row(item, Disposition::Invalid, packageCheck.error().message);
            continue;
        }
        const auto clean = validateItem(item.aliases, item.term);
        if (!clean) {
            row(item, Disposition::Invalid, clean.error().message);
            continue;
        }
        if (auto conflict = registry.conflictMessage(clean->aliases, clean->term)) {
            row(*clean, Disposition::Conflict, std::move(*conflict));
            continue;
        }
        QStringList newReadings;
        // Readings already owned are dropped, and after the conflict check they can only belong to
        // this same term. Example: with "a=T" present, an item "a|b=T" adds a line for reading b
        // only, with the new-readings message.
        for (const QString& reading : clean->aliases) {
            if (!registry.owns(reading))
                newReadings.append(reading);
        }
        // A known term whose readings are all owned adds nothing, while a known term with a new
        // reading still adds a line.
        if (registry.isKnownTerm(clean->term) && newReadings.isEmpty()) {
            row(*clean, Disposition::Duplicate, QStringLiteral("登録済みです。"));
            continue;
        }
        // Once the limit is reached, every later addable item becomes OverLimit, but duplicates
        // and conflicts are still reported as such.
        if (entryCount >= Vocabulary::maximumEntries) {
            row(*clean, Disposition::OverLimit, QStringLiteral("800件の上限を超えるため追加しません。"));
            continue;
        }
        const auto line = makeVocabularyLine(newReadings.join(u'|'), clean->term);
        if (!line) {
            row(*clean, Disposition::Invalid, QStringLiteral("辞書の行に変換できません。"));
            continue;
        }
        newLines.append(*line);
        preview.additions.append({newReadings, clean->term});
        // Registering the addition makes a repeat of the same item later in the package a
        // Duplicate.
        registry.registerEntry(newReadings, clean->term);
        ++entryCount;
        row(*clean, Disposition::Add,
            newReadings.size() < clean->aliases.size() ? QStringLiteral("未登録の読みを追加します。")
                                                       : QStringLiteral("追加します。"));
    }
    // All new lines are appended in package order in one step.
    preview.mergedSource = vocabulary_detail::appendedLines(text, newLines);
    return preview;
}

} // namespace parlo
