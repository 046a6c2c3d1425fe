/*
 * Turns a pack replacement plan, together with the current dictionary text, ledger and busy flag,
 * into the strings, rows and confirm state the replacement sheet draws. presentChange maps each
 * planned change to one row with a kind label, colour, readings and an optional line for the
 * previous entry. presentPackReplacement builds the title, version and count lines from the plan,
 * then picks the state notice and decides whether confirming is allowed. Confirming needs a plan
 * with changes, a dictionary and ledger that still match the draft's snapshot, a text within the
 * size limit, and no running session.
 */
#include "ui/vocabulary/PackReplacementSheetLogic.h"

#include "vocabulary/VocabularyTexts.h"

namespace parlo::ui {

namespace {

using Kind = DictionaryPacks::Replacement::Kind;
using Change = DictionaryPacks::Replacement::Change;

QString readingsOf(const DictionaryPacks::Item& item)
{
    return item.aliases.join(QStringLiteral(" / "));
}

ReplacementChangeRow presentChange(const Change& change)
{
    ReplacementChangeRow row;
    row.id = change.id;
    switch (change.kind) {
    case Kind::Added:
        row.kindLabel = QStringLiteral("追加");
        row.kindColor = PaletteColor::accent;
        break;
    case Kind::Updated:
        row.kindLabel = QStringLiteral("更新");
        row.kindColor = PaletteColor::accent;
        break;
    case Kind::Removed:
        row.kindLabel = QStringLiteral("削除");
        row.kindColor = PaletteColor::warning;
        break;
    case Kind::Skipped:
        row.kindLabel = QStringLiteral("追加しない");
        row.kindColor = PaletteColor::secondaryText;
        break;
    }
    row.term = change.item.term;
    row.readings = readingsOf(change.item);
    // Only a change that carries a previous entry gets this line. Previous readings ["a", "b"] and
    // term "X" give "変更前：a / b → X"; with no readings it is just "変更前：X".
    if (change.previous) {
        QString previous = QStringLiteral("変更前：");
        if (!change.previous->aliases.isEmpty())
            previous += readingsOf(*change.previous) + QStringLiteral(" → ");
        row.previousLine = previous + change.previous->term;
    }
    row.message = change.message;
    return row;
}

} // namespace

PackReplacementPresentation presentPackReplacement(const PackReplacementDraft& draft, const QString& dictionary,
                                                   const DictionaryPackLedger& packs, bool busy)
{
    const DictionaryPacks::Replacement& plan = draft.replacement;
    const auto number = [](std::int64_t n) { return QString::number(n); };
    PackReplacementPresentation sheet;
    // Equal versions count as a reinstall. From 2 to 3 shows "第2版 → 第3版" and the update wording;
    // from 3 to 3 shows "第3版（最新）" and the reinstall wording.
    sheet.isUpdate = plan.fromVersion < plan.toVersion;
    const QString name = u'「' + plan.packName + u'」';
    sheet.title = name + (sheet.isUpdate ? QStringLiteral("を最新版に置き換える") : QStringLiteral("を入れ直す"));
    sheet.versionLine = sheet.isUpdate
        ? QStringLiteral("第") + number(plan.fromVersion) + QStringLiteral("版 → 第") + number(plan.toVersion) + u'版'
        : QStringLiteral("第") + number(plan.toVersion) + QStringLiteral("版（最新）");
    // Skipped changes appear as rows but are not counted in this line. The unchanged figure comes
    // from the plan, not from the rows.
    sheet.countsLine = QStringLiteral("追加 ") + number(plan.countOfKind(Kind::Added)) + QStringLiteral("語 · 更新 ")
        + number(plan.countOfKind(Kind::Updated)) + QStringLiteral("語 · 削除 ") + number(plan.countOfKind(Kind::Removed))
        + QStringLiteral("語 · 変更なし ") + number(plan.unchanged) + u'語';
    sheet.explanation = QStringLiteral("入れたときのままのパックの単語だけを置き換えます。自分で追加・編集した単語は変更しません。");
    for (const Change& change : plan.changes)
        sheet.rows.append(presentChange(change));

    // Compares the draft's snapshot of text and ledger with the model's current ones; a plan built
    // from an older state is shown but cannot be confirmed.
    const bool current = dictionaryStateIsCurrent(draft.source, draft.packs, dictionary, packs);
    sheet.stateNotice = sheetStateNotice(current, busy, QStringLiteral("辞書が更新されました。閉じてから、もう一度開いてください。"),
                                         QStringLiteral("録音・処理が終わると置き換えられます。"));
    const bool fits = !exceedsVocabularyTextLimit(plan.text);
    // The text-limit notice replaces the generic notice only while the state is current, so a
    // stale dictionary keeps its stale notice.
    if (current && !fits)
        sheet.stateNotice = SheetStateNotice{VocabularyTexts::textLimitReached(), PaletteColor::warning};
    sheet.confirmTitle = sheet.isUpdate ? QStringLiteral("置き換える") : QStringLiteral("入れ直す");
    // All four conditions must hold; a busy session disables the button without making the plan
    // stale.
    sheet.confirmEnabled = plan.hasChanges() && current && fits && !busy;
    return sheet;
}

namespace PackReplacementTexts {

QString noChanges()
{
    return QStringLiteral("変更する単語はありません。");
}

} // namespace PackReplacementTexts

} // namespace parlo::ui
