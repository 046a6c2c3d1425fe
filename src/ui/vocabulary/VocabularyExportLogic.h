#pragma once

#include "vocabulary/Vocabulary.h"
#include "vocabulary/VocabularyExchange.h"

#include <QSet>

// The export sheet's choices: which entries, under which name.
namespace parlo::ui {

// The ticked entries in vocabulary order, whatever order they were ticked in.
QList<VocabularyExchange::Item> exportItems(const QList<Vocabulary::Entry>& entries, const QSet<qsizetype>& selected);

// The name as written into the file: without white space and line breaks at the ends.
QString exportName(const QString& typed);

// "ファイルに保存…" needs a ticked entry and a name (the busy state aside).
bool canSaveExport(const QSet<qsizetype>& selected, const QString& typedName);

// The file's bytes (version 1), validated and encoded before any dialog opens.
VocabularyExchange::Result<QByteArray> encodedExport(const QList<VocabularyExchange::Item>& items,
                                                     const QString& typedName);

QString exportSelectionCountText(qsizetype count);

} // namespace parlo::ui
