#pragma once

#include "vocabulary/DictionaryOrigin.h"
#include "vocabulary/DictionaryPackLedger.h"
#include "vocabulary/ImportPreview.h"
#include "vocabulary/OfficialVocabularyPacks.h"
#include "vocabulary/VocabularyDocument.h"

#include <QHash>
#include <QSet>

// Pure functions over the vocabulary text and its pack ledger: the identity of an
// entry, line origins and the text in effect. The pack operations and keeping the
// ledger in step with the text build on these.
namespace parlo::DictionaryPacks {

using Item = VocabularyExchange::Item;
using Rows = QList<VocabularyDocument::Row>;
using Pack = OfficialVocabularyPacks::Pack;

// --- Identity and order ------------------------------------------------------------

// An entry's identity: the readings joined with "|", "=", the term, as UTF-8. Byte
// equality only: no folding, no normalisation; reading order matters.
QByteArray itemKey(const QStringList& readings, const QString& term);
QByteArray itemKey(const Item& item);
// Readings and term trimmed of spaces and tabs, then normalised.
Item normalizedItem(const Item& item);
// Items in the order of the pack's entries (matched by term); unknown terms last.
QList<Item> sortedInPackOrder(const QList<Item>& items, const Pack& pack);
// Installed pack ids: built-in packs in table order, then the others ascending.
QStringList orderedPackIDs(const QMap<QString, DictionaryPackLedger::Installed>& packs);
// The line of an item: the bare term, or readings joined with "|", "=", the term.
QString lineText(const Item& item);

// --- Origins and the text in effect --------------------------------------------------

// The origin of every row. Each pack claims at most one line per recorded item: the
// last line that carries it.
QHash<qsizetype, DictionaryOrigin> rowOrigins(const Rows& rows, const DictionaryPackLedger& ledger);
// Rows whose claiming packs are all switched off.
QSet<qsizetype> disabledRowIDs(const Rows& rows, const DictionaryPackLedger& ledger);
// The vocabulary text without the lines of switched-off packs; the text itself when
// every pack is on.
QString activeText(const QString& text, const DictionaryPackLedger& ledger);

} // namespace parlo::DictionaryPacks
