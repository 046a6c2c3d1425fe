#pragma once

#include "ui/design/Palette.h"
#include "ui/shared/SheetStateNotice.h"
#include "ui/vocabulary/VocabularySharingDrafts.h"

#include <optional>

// The pack replacement sheet (reinstalling a pack, or updating it to the table's
// version) as a function of its plan and the model's state.
namespace parlo::ui {

struct ReplacementChangeRow {
    qsizetype id = 0;
    QString kindLabel;
    PaletteColor kindColor = PaletteColor::secondaryText;
    QString term;
    QString readings;                     // joined with " / "; empty: not shown
    std::optional<QString> previousLine;  // "変更前：…" for an updated word
    QString message;                      // empty: not shown
};

struct PackReplacementPresentation {
    bool isUpdate = false;
    QString title;
    QString versionLine;
    QString countsLine;
    QString explanation;
    QList<ReplacementChangeRow> rows; // empty: "変更する単語はありません。"
    std::optional<SheetStateNotice> stateNotice;
    QString confirmTitle;
    bool confirmEnabled = false;
};

PackReplacementPresentation presentPackReplacement(const PackReplacementDraft& draft, const QString& dictionary,
                                                   const DictionaryPackLedger& packs, bool busy);

namespace PackReplacementTexts {
QString noChanges();
} // namespace PackReplacementTexts

} // namespace parlo::ui
