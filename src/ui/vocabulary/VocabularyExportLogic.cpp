/*
 * Pure helpers behind the export sheet: they turn ticked positions into exchange items, trim the
 * typed name, decide whether saving is possible and encode the file.
 */
#include "ui/vocabulary/VocabularyExportLogic.h"

#include "vocabulary/ExchangeFiles.h"

#include "core/Characters.h"

#include <algorithm>

namespace parlo::ui {

QList<VocabularyExchange::Item> exportItems(const QList<Vocabulary::Entry>& entries, const QSet<qsizetype>& selected)
{
    // A QSet has no order, so the positions are sorted to follow vocabulary order; ticks {4, 0, 2}
    // yield entries 0, 2, 4.
    QList<qsizetype> positions(selected.cbegin(), selected.cend());
    std::sort(positions.begin(), positions.end());
    QList<VocabularyExchange::Item> items;
    for (qsizetype position : positions) {
        // Positions outside the entry list are skipped, so a stale selection gives fewer items
        // instead of failing.
        if (position >= 0 && position < entries.size())
            items.append({entries[position].aliases, entries[position].term});
    }
    return items;
}

QString exportName(const QString& typed)
{
    return core::Characters::trimmedWhitespaceAndNewlines(typed);
}

bool canSaveExport(const QSet<qsizetype>& selected, const QString& typedName)
{
    return !selected.isEmpty() && !exportName(typedName).isEmpty();
}

VocabularyExchange::Result<QByteArray> encodedExport(const QList<VocabularyExchange::Item>& items,
                                                     const QString& typedName)
{
    // The version written is always 1, and the name is the trimmed one.
    return writeExchangeFile({exportName(typedName), 1, items});
}

QString exportSelectionCountText(qsizetype count)
{
    return QString::number(count) + QStringLiteral("件選択");
}

} // namespace parlo::ui
