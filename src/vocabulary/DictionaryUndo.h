#pragma once

#include "vocabulary/DictionaryPackLedger.h"

#include <QString>

namespace parlo {

// One undoable vocabulary change. The session keeps at most one and offers it only
// while its text and ledger both equal `after`.
struct DictionaryUndo {
    struct State {
        QString text;
        DictionaryPackLedger packs;

        bool operator==(const State&) const = default;
    };

    QString label;
    State before;
    State after;

    bool operator==(const DictionaryUndo&) const = default;
};

} // namespace parlo
