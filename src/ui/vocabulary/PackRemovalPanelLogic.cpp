/*
 * Turns a pack removal draft into the panel's texts. When words go, the question and button name
 * the count, and the first listedTerms terms are joined by "、" with a remainder suffix. When none
 * go, the panel asks to detach the pack and the button reads "外す". The notes always end with the
 * undo hint and mention shared words only when at least one is shared.
 */
#include "ui/vocabulary/PackRemovalPanelLogic.h"

namespace parlo::ui {

namespace {

constexpr qsizetype listedTerms = 8;

} // namespace

PackRemovalPresentation presentPackRemoval(const PackRemovalDraft& draft)
{
    const QString& name = draft.pack.package.name;
    const QList<DictionaryPacks::Item>& removed = draft.removal.removed;
    const qsizetype n = removed.size();
    PackRemovalPresentation panel;
    if (n > 0) {
        panel.question = u'「' + name + QStringLiteral("」の") + QString::number(n) + QStringLiteral("語を辞書から削除しますか？");
        QStringList terms;
        for (qsizetype i = 0; i < std::min(n, listedTerms); ++i)
            terms.append(removed[i].term);
        QString list = terms.join(u'、');
        // Example: 11 removed terms list the first 8 followed by " ほか3語".
        if (n > listedTerms)
            list += QStringLiteral(" ほか") + QString::number(n - listedTerms) + u'語';
        panel.wordList = list;
        panel.removeTitle = QString::number(n) + QStringLiteral("語を削除");
    } else {
        panel.question = u'「' + name + QStringLiteral("」を外しますか？削除する単語はありません。");
        panel.removeTitle = QStringLiteral("外す");
    }
    panel.notes = QStringLiteral("自分で追加・編集した単語は残ります。");
    if (draft.removal.shared >= 1)
        panel.notes += QStringLiteral("ほかのパックと共通の") + QString::number(draft.removal.shared) + QStringLiteral("語は残ります。");
    panel.notes += QStringLiteral("削除の直後なら取り消せます。");
    return panel;
}

} // namespace parlo::ui
