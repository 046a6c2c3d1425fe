#pragma once

#include "recognition/ModelComparison.h"
#include "ui/design/Palette.h"

#include <QString>

#include <optional>

namespace parlo::ui {

// The heading of the comparison panel: the number of rows and "モデル比較" ("2モデル比較").
QString comparisonHeading(qsizetype rowCount);

// Everything one row of the comparison panel shows, from the row, the current
// transcript and whether the session is idle. Pure.
struct ComparisonRowPresentation {
    struct Badge {
        QString text;
        PaletteColor color;
        bool operator==(const Badge&) const = default;
    };

    QString title; // "速さ重視" / "精度重視"
    QString timing; // "認識中…", "確定 0.8秒" / "認識 0.8秒", or empty
    std::optional<Badge> badge;
    QString result; // the error, "…" while pending, the text or "（空）"
    bool resultIsError = false; // drawn in the warning colour
    bool isCurrentText = false; // the row's text is the transcript
    QString adoptTitle; // "採用中" / "採用"
    bool adoptEnabled = false;
    double backgroundOpacity = 0; // of the accent behind the row

    bool operator==(const ComparisonRowPresentation&) const = default;

    static ComparisonRowPresentation of(const ModelComparisonRow& row, const QString& current, bool idle);
};

} // namespace parlo::ui
