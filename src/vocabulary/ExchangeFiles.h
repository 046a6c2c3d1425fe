#pragma once

#include "vocabulary/VocabularyExchange.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

// Vocabulary exchange files. Export writes JSON ("parlo-dictionary", schema 1);
// import reads JSON, CSV (header "aliases,term") and plain text in the vocabulary
// line format, chosen by the file name's extension. Every refusal carries the message
// to show; nothing is changed by a failed read or write.
namespace parlo {

// The extensions import reads (without the dot, any letter case): "json", "csv", "txt".
QStringList exchangeFileExtensions();

// The package in a file's bytes; `extension` is the path extension without the dot.
VocabularyExchange::Result<VocabularyExchange::Package> readExchangeFile(QByteArrayView bytes,
                                                                         const QString& extension);
// The JSON bytes of a package (pretty-printed, keys sorted, "/" not escaped).
VocabularyExchange::Result<QByteArray> writeExchangeFile(const VocabularyExchange::Package& package);

// CSV records (each a list of fields), header included.
VocabularyExchange::Result<QList<QStringList>> parseExchangeCSV(const QString& text);
// The items of a plain-text file.
VocabularyExchange::Result<QList<VocabularyExchange::Item>> parseExchangeText(const QString& text);

} // namespace parlo
