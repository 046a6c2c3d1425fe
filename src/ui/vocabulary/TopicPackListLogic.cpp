/*
 * Derives the rows of the topic pack list from the dictionary text and the pack ledger.
 * disabledCountsByPack parses the text, finds the switched-off lines and counts their distinct
 * entries for each pack. packStatusText turns an installed pack's size and that count into its
 * status line. topicPackRows walks the built-in table in order, looks each pack up in the ledger,
 * and fills every label, accessible name and flag the row widget shows.
 */
#include "ui/vocabulary/TopicPackListLogic.h"

#include "vocabulary/DictionaryPacks.h"
#include "vocabulary/VocabularyDocument.h"

#include <QSet>

namespace parlo::ui {

namespace {

// Items with the same key count once, so a duplicate item in the ledger does not inflate the
// pack's size.
qsizetype distinctItemCount(const QList<DictionaryPackLedger::Item>& items)
{
    QSet<QByteArray> keys;
    for (const auto& item : items)
        keys.insert(DictionaryPacks::itemKey(item));
    return keys.size();
}

} // namespace

QHash<QString, qsizetype> disabledCountsByPack(const QString& dictionary, const DictionaryPackLedger& packs)
{
    const VocabularyDocument document(dictionary);
    const auto off = DictionaryPacks::disabledRowIDs(document.rows, packs);
    // Nothing is switched off, so there is no need to compute origins and every pack's count is
    // zero.
    if (off.isEmpty())
        return {};
    const auto origins = DictionaryPacks::rowOrigins(document.rows, packs);
    QHash<QString, QSet<QByteArray>> keysByPack;
    for (const VocabularyDocument::Row& row : document.rows) {
        if (!off.contains(row.id))
            continue;
        const DictionaryOrigin origin = origins.value(row.id);
        // Lines not supplied by a pack are skipped. A line supplied by several packs adds its key
        // to each of them.
        if (origin.kind != DictionaryOrigin::Kind::Pack)
            continue;
        // Built with the same key function as the ledger items, so this count and the pack's size
        // compare the same kind of entry.
        const QByteArray key = DictionaryPacks::itemKey(row.entry.aliases, row.entry.term);
        for (const QString& id : origin.packIds)
            keysByPack[id].insert(key);
    }
    QHash<QString, qsizetype> counts;
    for (auto it = keysByPack.cbegin(); it != keysByPack.cend(); ++it)
        counts.insert(it.key(), it.value().size());
    return counts;
}

QString packStatusText(const DictionaryPackLedger::Installed& installed, qsizetype keptOff)
{
    const qsizetype total = distinctItemCount(installed.items);
    const QString b = QString::number(total);
    if (installed.enabled)
        return b + QStringLiteral("語を使用中");
    // With 20 entries: 20 kept off gives "オフ・20語を辞書に残しています". 5 kept off gives
    // "オフ・5語を使っていません（ほかのパックと共通の15語は使用中）". 0 kept off gives the last line, because every entry is
    // still used through another pack.
    if (keptOff >= total)
        return QStringLiteral("オフ・") + b + QStringLiteral("語を辞書に残しています");
    if (keptOff > 0)
        return QStringLiteral("オフ・") + QString::number(keptOff) + QStringLiteral("語を使っていません（ほかのパックと共通の")
            + QString::number(total - keptOff) + QStringLiteral("語は使用中）");
    return QStringLiteral("オフ・") + b + QStringLiteral("語ともほかのパックで使用中");
}

QList<TopicPackRow> topicPackRows(const QString& dictionary, const DictionaryPackLedger& packs)
{
    const auto keptOff = disabledCountsByPack(dictionary, packs);
    const auto& table = OfficialVocabularyPacks::all();
    QList<TopicPackRow> rows;
    for (const OfficialVocabularyPacks::Pack& pack : table) {
        TopicPackRow row;
        row.pack = pack;
        row.name = pack.package.name;
        const auto installed = packs.packs.constFind(pack.id);
        if (installed == packs.packs.cend()) {
            row.detail = QString::number(pack.package.entries.size()) + u'語';
        } else {
            row.installed = *installed;
            // Packs without any switched-off lines are missing from the hash, so value gives 0 for
            // them.
            row.detail = packStatusText(*installed, keptOff.value(pack.id));
            row.nameDimmed = !installed->enabled;
            // An update is offered only when the ledger's version is lower than the table's
            // version; a reinstall at the same version leaves no note.
            if (installed->version < pack.package.version)
                row.updateNote = QStringLiteral("最新版（第") + QString::number(pack.package.version) + QStringLiteral("版）があります");
        }
        // Rows that are not installed get a title too, but only installed rows show the menu that
        // uses it.
        row.replaceMenuTitle = row.updateNote ? QStringLiteral("最新版に置き換える…") : QStringLiteral("最新の内容で入れ直す…");
        row.addAccessibleName = row.name + QStringLiteral("を追加");
        row.menuAccessibleName = row.name + QStringLiteral("の操作");
        row.switchAccessibleName = row.name + QStringLiteral("を使う");
        rows.append(row);
    }
    // Clears the divider flag on the last row, so no divider follows the table's final pack.
    if (!rows.isEmpty())
        rows.last().hasDivider = false;
    return rows;
}

namespace TopicPackTexts {

QString help()
{
    return QStringLiteral("用途別の単語集です。オフにすると単語は辞書に残したまま、認識と整文には使いません。"
                          "自分で追加・編集した単語は、パックの操作で変わりません。");
}

QString menuToolTip()
{
    return QStringLiteral("置き換え・削除");
}

QString removeMenuTitle()
{
    return QStringLiteral("このパックの単語を削除…");
}

} // namespace TopicPackTexts

} // namespace parlo::ui
