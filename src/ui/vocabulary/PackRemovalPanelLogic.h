#pragma once

#include "ui/vocabulary/VocabularySharingDrafts.h"

#include <optional>

// The texts of the inline panel that confirms removing a pack's words.
namespace parlo::ui {

struct PackRemovalPresentation {
    QString question;
    std::optional<QString> wordList; // the first 8 terms, then " ほか<n>語"; none when nothing goes
    QString notes;
    QString removeTitle;
};

PackRemovalPresentation presentPackRemoval(const PackRemovalDraft& draft);

} // namespace parlo::ui
