#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Which of the types a clipboard owner offers are worth saving to put back later, and
// which saved entries are written back.
namespace parlo::platform::ClipboardTypes {

// Of the types offered, in their order, those worth saving: the selection protocol's
// own targets, targets naming X server resources (PIXMAP, BITMAP …) and the toolkit's
// synthetic "application/x-qt-image" are dropped; of several raster picture types (a
// toolkit offers one picture in a dozen encodings, each made on request) only one is
// kept: PNG, else another lossless one, else the first. Readers of the restored
// clipboard convert from it.
QStringList kept(const QStringList& offered);

// Whether a saved entry goes back: an entry with data, or a marker whose meaning is its
// presence ("org.nspasteboard.ConcealedType" and its kind). A type that gave no data is
// never advertised again.
bool carriesContent(const QString& type, const QByteArray& data);

// Whether the toolkit writes the type under its own name and serves exactly the data
// given. Names it maps onto others ("UTF8_STRING" to text, "application/x-qt-image" to
// every picture type) would be advertised with data it cannot produce.
bool writableAsGiven(const QString& type);

} // namespace parlo::platform::ClipboardTypes
