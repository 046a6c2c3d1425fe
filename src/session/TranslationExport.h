#pragma once

#include <QDateTime>
#include <QString>

namespace parlo {

// The text a shown translation is exported as: the page's title and address when known,
// then the translation and its source under their headings.
QString translationExportText(const QString& translation, const QString& source, const QString& pageTitle,
                              const QString& pageURL);
// The file name the export dialog proposes for a translation exported at `now`.
QString translationExportFileName(const QDateTime& now);

} // namespace parlo
