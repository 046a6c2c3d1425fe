/*
 * Turns one `ModelComparisonRow` into everything its row view shows. Each helper derives one
 * field, and `of` combines them with the current transcript and whether the session is idle.
 * Nothing is read or written outside the arguments.
 */
#include "ui/panels/ComparisonRowPresentation.h"

#include "core/Formatting.h"
#include "core/Normalization.h"

using namespace Qt::StringLiterals;

namespace parlo::ui {

namespace {

QString timingText(const ModelComparisonRow& row)
{
    // Pending takes precedence, even if seconds are already set.
    if (row.pending)
        return QStringLiteral("認識中…");
    // Neither pending nor timed gives an empty timing, which the row view hides.
    if (!row.seconds)
        return {};
    // The apple recogniser's time is labelled "確定"; every other recogniser's is labelled "認識".
    // Seconds are shown with one decimal.
    const QString prefix = row.model == SpeechRecognitionModel::apple ? QStringLiteral("確定 ") : QStringLiteral("認識 ");
    return prefix + core::Formatting::decimal(*row.seconds, 1) + u"秒"_s;
}

std::optional<ComparisonRowPresentation::Badge> badgeOf(const ModelComparisonRow& row)
{
    // A pasted row's badge takes precedence over any difference; an error on it turns the badge
    // into a warning.
    if (row.isPasted) {
        if (row.error)
            return ComparisonRowPresentation::Badge{QStringLiteral("貼り付け失敗"), PaletteColor::warning};
        return ComparisonRowPresentation::Badge{QStringLiteral("貼り付け用"), PaletteColor::accent};
    }
    if (!row.difference)
        return std::nullopt;
    // A difference of 0 gives "同じ"; any other count, such as 3, gives "3文字差" in the warning
    // colour.
    if (*row.difference == 0)
        return ComparisonRowPresentation::Badge{QStringLiteral("同じ"), PaletteColor::secondaryText};
    return ComparisonRowPresentation::Badge{QString::number(*row.difference) + u"文字差"_s, PaletteColor::warning};
}

QString resultText(const ModelComparisonRow& row)
{
    // An error takes precedence over both pending and text.
    if (row.error)
        return *row.error;
    if (row.pending)
        return QStringLiteral("…");
    return row.text.isEmpty() ? QStringLiteral("（空）") : row.text;
}

} // namespace

QString comparisonHeading(qsizetype rowCount)
{
    return QString::number(rowCount) + u"モデル比較"_s;
}

ComparisonRowPresentation ComparisonRowPresentation::of(const ModelComparisonRow& row, const QString& current, bool idle)
{
    ComparisonRowPresentation shown;
    shown.title = shortLabel(row.model);
    shown.timing = timingText(row);
    shown.badge = badgeOf(row);
    shown.result = resultText(row);
    shown.resultIsError = row.error.has_value();
    // The comparison is canonical equality, so text that differs only in normalisation still
    // counts as current. Empty, pending or failed rows never count.
    shown.isCurrentText = !row.error && !row.pending && !row.text.isEmpty()
        && core::Normalization::canonicallyEqual(row.text, current);
    shown.adoptTitle = shown.isCurrentText ? QStringLiteral("採用中") : QStringLiteral("採用");
    // A row is adoptable only when it is finished, has no error, the session is idle, and it is
    // not already the transcript.
    shown.adoptEnabled = !row.pending && !row.error && idle && !shown.isCurrentText;
    // The adopted row gets the stronger tint.
    shown.backgroundOpacity = row.isAdopted ? 0.07 : 0.025;
    return shown;
}

} // namespace parlo::ui
