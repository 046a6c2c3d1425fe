#pragma once

#include "ui/shared/FileDialogs.h"

#include "vocabulary/VocabularyExchange.h"

#include <QByteArrayView>

// Vocabulary files picked by the user: what the dialogs ask for, the bounded read of an
// import and the atomic write of an export. Every failure carries the Japanese message
// to show.
namespace parlo::ui::VocabularyFiles {

// One byte more than the exchange reader accepts, so an oversized file is recognised
// (and refused by the reader) without reading the rest of it.
inline constexpr qint64 importReadLimit = VocabularyExchange::maximumFileBytes + 1;

// The name every export proposes, whatever the dictionary is called.
QString exportFileName();

FileDialogs::OpenRequest importDialog();
FileDialogs::SaveRequest exportDialog();

// Reads at most `importReadLimit` bytes of the file and hands them to the exchange
// reader with the path's extension. Only a regular file is read; a folder, pipe or
// device is refused without waiting on it.
VocabularyExchange::Result<VocabularyExchange::Package> readImportFile(const QString& path);

// Replaces the file at `path` with `data` atomically: readers see the old file or the
// new one, never a part.
VocabularyExchange::Result<void> writeExportFile(const QString& path, QByteArrayView data);

} // namespace parlo::ui::VocabularyFiles
