/*
 * Turns a confirmed import, replacement or removal plan into the text, ledger, undo label and
 * notice that the view hands to the model, and refuses plans that are stale or too large. An
 * import checks only the text against the draft's preview source; a replacement and a removal
 * check both text and ledger through dictionaryStateIsCurrent. A pack install recomputes its plan
 * from the current state, while a file import takes the merged text from the preview the sheet
 * returned. The SharingTexts helpers and canExportDictionary supply the wording of the notice line
 * and undo button, and the rule for enabling the export button.
 */
#include "ui/vocabulary/VocabularySharingChanges.h"
#include "vocabulary/DictionaryPackRecovery.h"

namespace parlo::ui {

namespace {

using VocabularyExchange::Disposition;
using Kind = DictionaryPacks::Replacement::Kind;

QString quoted(const QString& name)
{
    // Wraps the name in Japanese corner brackets, so a package named ABC reads 「ABC」 in every
    // message.
    return u'「' + name + u'」';
}

QString number(qsizetype n)
{
    return QString::number(n);
}

} // namespace

std::optional<DictionaryChange> importChange(const VocabularyImportDraft& draft,
                                             const VocabularyExchange::Preview& returned,
                                             const QString& dictionary, const DictionaryPackLedger& packs)
{
    // Only the text is compared here, not the ledger. A draft whose preview was built from an
    // older text yields nothing.
    if (dictionary != draft.preview.source)
        return std::nullopt;
    if (draft.pack) {
        const QString& name = draft.pack->package.name;
        // The pack branch recomputes the install against the current text and ledger instead of
        // using the returned preview, so the rows picked in the sheet do not matter. The count in
        // the notice comes from this fresh plan's preview.
        const auto plan = DictionaryPacks::install(*draft.pack, dictionary, packs);
        if (exceedsVocabularyTextLimit(plan.text))
            return std::nullopt;
        return DictionaryChange{plan.text, plan.ledger, quoted(name) + QStringLiteral("の追加"),
                                quoted(name) + QStringLiteral("から") + number(plan.preview.countOfDisposition(Disposition::Add))
                                    + QStringLiteral("語を追加しました。")};
    }
    if (exceedsVocabularyTextLimit(returned.mergedSource))
        return std::nullopt;
    const QString& name = draft.preview.packageName;
    DictionaryPackLedger ledger = packs;
    // The returned additions are appended to the items already recorded as imported, and the
    // combined list goes through DictionaryPacks::uniqueItems before it is stored in the copied
    // ledger.
    ledger.imported = DictionaryPacks::uniqueItems(packs.imported + returned.additions);
    return DictionaryChange{returned.mergedSource, ledger, quoted(name) + QStringLiteral("からの追加"),
                            quoted(name) + QStringLiteral("から") + number(returned.countOfDisposition(Disposition::Add))
                                + QStringLiteral("件追加しました。")};
}

std::optional<DictionaryChange> replacementChange(const PackReplacementDraft& draft, const QString& dictionary,
                                                  const DictionaryPackLedger& packs)
{
    // The plan was computed when the sheet opened. It is applied only while text and ledger are
    // still exactly those, and only if its own text stays within the vocabulary size limit.
    if (!dictionaryStateIsCurrent(draft.source, draft.packs, dictionary, packs)
        || exceedsVocabularyTextLimit(draft.replacement.text))
        return std::nullopt;
    const QString& name = draft.pack.package.name;
    const DictionaryPacks::Replacement& plan = draft.replacement;
    return DictionaryChange{plan.text, plan.ledger, quoted(name) + QStringLiteral("の置き換え"),
                            quoted(name) + QStringLiteral("を第") + number(plan.toVersion) + QStringLiteral("版にしました（追加")
                                + number(plan.countOfKind(Kind::Added)) + QStringLiteral("語・更新")
                                + number(plan.countOfKind(Kind::Updated)) + QStringLiteral("語・削除")
                                + number(plan.countOfKind(Kind::Removed)) + QStringLiteral("語）。")};
}

RemovalOutcome removalOutcome(const PackRemovalDraft& draft, const QString& dictionary,
                              const DictionaryPackLedger& packs)
{
    // A stale plan yields no change, only a notice asking the user to choose the removal again.
    // The caller closes the panel in both cases.
    if (!dictionaryStateIsCurrent(draft.source, draft.packs, dictionary, packs))
        return {std::nullopt, QStringLiteral("辞書が更新されました。もう一度「このパックの単語を削除…」を選んでください。")};
    const QString& name = draft.pack.package.name;
    const qsizetype removed = draft.removal.removed.size();
    // When no words are removed, the notice says the pack was detached instead of reporting a
    // count of 0.
    QString notice = removed > 0 ? quoted(name) + QStringLiteral("の") + number(removed) + QStringLiteral("語を削除しました。")
                                 : quoted(name) + QStringLiteral("を外しました。");
    DictionaryChange change{draft.removal.text, draft.removal.ledger, quoted(name) + QStringLiteral("の削除"), notice};
    // The notice goes both into the change and into the outcome. It is copied into the change
    // first and only moved afterwards, so both keep the text.
    return {std::move(change), std::move(notice)};
}

namespace SharingTexts {

QString undoButtonTitle(const QString& label)
{
    return label + QStringLiteral("を取り消す");
}

QString undoneNotice(const QString& label)
{
    return label + QStringLiteral("の前に戻しました。");
}

QString exportedNotice(qsizetype count)
{
    return QStringLiteral("選んだ") + number(count) + QStringLiteral("件をファイルに書き出しました。");
}

QString packSwitchedNotice(const QString& name, bool on)
{
    return quoted(name) + (on ? QStringLiteral("をオンにしました。") : QStringLiteral("をオフにしました。単語は辞書に残しています。"));
}

} // namespace SharingTexts

bool canExportDictionary(const QString& dictionary)
{
    // Parses the whole text on each call and is true only when at least one entry results.
    return !parseVocabulary(dictionary).entries.isEmpty();
}

} // namespace parlo::ui
