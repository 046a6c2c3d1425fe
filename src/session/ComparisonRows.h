#pragma once

#include "recognition/ModelComparison.h"

#include <QList>
#include <QString>

#include <vector>

namespace parlo {

// The rows a comparison starts with: the fast recogniser's text (already shown as
// compared) and a pending row per other recogniser; `pasted` marks the delivered one.
QList<ModelComparisonRow> startingComparisonRows(const QString& fastText, double seconds,
                                                 SpeechRecognitionModel pasted,
                                                 const std::vector<SpeechRecognitionModel>& compared);

// The rows once the take's audio turned out to be lost: what was pending fails.
QList<ModelComparisonRow> rowsWithoutAudio(QList<ModelComparisonRow> rows);

} // namespace parlo
