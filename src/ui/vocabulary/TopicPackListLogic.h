#pragma once

#include "vocabulary/DictionaryPackLedger.h"
#include "vocabulary/OfficialVocabularyPacks.h"

#include <QHash>

#include <optional>

// The rows of the built-in topic pack list: install state, word counts and the labels
// of each row's controls.
namespace parlo::ui {

// For each pack with lines that are switched off: how many distinct entries (readings
// and term) of those lines it supplies. Computed once per drawing of the list.
QHash<QString, qsizetype> disabledCountsByPack(const QString& dictionary, const DictionaryPackLedger& packs);

// The status line of an installed pack, `keptOff` being its count above. The pack's
// size counts distinct entries too, so a ledger that lists an entry twice cannot make
// the two counts disagree.
QString packStatusText(const DictionaryPackLedger::Installed& installed, qsizetype keptOff);

struct TopicPackRow {
    OfficialVocabularyPacks::Pack pack;
    QString name; // the package's name, used by every text of the row
    std::optional<DictionaryPackLedger::Installed> installed;
    // Not installed: the pack's size ("<n>語"); installed: the status line.
    QString detail;
    std::optional<QString> updateNote; // an installed pack older than the table's version
    bool nameDimmed = false;           // installed and switched off
    QString replaceMenuTitle;          // "最新版に置き換える…" or "最新の内容で入れ直す…"
    QString addAccessibleName;
    QString menuAccessibleName;
    QString switchAccessibleName;
    bool hasDivider = true; // every row but the table's last
};

QList<TopicPackRow> topicPackRows(const QString& dictionary, const DictionaryPackLedger& packs);

namespace TopicPackTexts {
QString help();
QString menuToolTip();
QString removeMenuTitle();
} // namespace TopicPackTexts

} // namespace parlo::ui
