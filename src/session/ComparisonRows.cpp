/*
 * Builds the rows a model comparison shows: the fast recogniser's finished row first, then one
 * pending row per compared recogniser in the given order. When the take's audio is lost, it turns
 * the rows that are still pending into failures.
 */
#include "session/ComparisonRows.h"

using namespace Qt::StringLiterals;

namespace parlo {

QList<ModelComparisonRow> startingComparisonRows(const QString& fastText, double seconds, SpeechRecognitionModel pasted,
                                                 const std::vector<SpeechRecognitionModel>& compared)
{
    QList<ModelComparisonRow> rows;
    ModelComparisonRow appleRow;
    appleRow.text = fastText;
    appleRow.seconds = seconds;
    // This first row leaves its model at the default and is marked pasted only when the pasted
    // recogniser is apple.
    appleRow.isPasted = pasted == SpeechRecognitionModel::apple;
    rows.append(appleRow);
    for (const SpeechRecognitionModel model : compared) {
        ModelComparisonRow row;
        row.model = model;
        row.isPasted = model == pasted;
        row.pending = true;
        rows.append(row);
    }
    return rows;
}

QList<ModelComparisonRow> rowsWithoutAudio(QList<ModelComparisonRow> rows)
{
    for (ModelComparisonRow& row : rows) {
        // Rows that already finished keep their text or error, so the list comes back unchanged
        // when none are pending.
        if (row.pending) {
            row.pending = false;
            row.error = u"録音の音声を保持できなかったため、比較できません。"_s;
        }
    }
    return rows;
}

} // namespace parlo
