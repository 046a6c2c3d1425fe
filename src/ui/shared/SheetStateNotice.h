#pragma once

#include "ui/design/Palette.h"

#include <QString>

#include <optional>

namespace parlo::ui {

// The line a confirming sheet shows about the model: a plan made from a text (or
// ledger) that has changed since, in the warning colour; otherwise, while a session
// runs, why it must wait. The stale state wins: waiting would not help it.
struct SheetStateNotice {
    QString text;
    PaletteColor color = PaletteColor::text;

    bool operator==(const SheetStateNotice&) const = default;
};

inline std::optional<SheetStateNotice> sheetStateNotice(bool current, bool busy, const QString& staleText,
                                                        const QString& busyText)
{
    if (!current)
        return SheetStateNotice{staleText, PaletteColor::warning};
    if (busy)
        return SheetStateNotice{busyText, PaletteColor::text};
    return std::nullopt;
}

} // namespace parlo::ui
