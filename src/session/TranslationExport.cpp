/*
 * Formats a shown translation for export and proposes its file name, using only the values passed
 * in. For example, a title with no URL gives the title, a blank line, "■ 訳文", the translation, a
 * blank line, "■ 原文" and the source.
 */
#include "session/TranslationExport.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace parlo {

QString translationExportText(const QString& translation, const QString& source, const QString& pageTitle,
                              const QString& pageURL)
{
    QStringList lines;
    if (!pageTitle.isEmpty())
        lines.append(pageTitle);
    if (!pageURL.isEmpty())
        lines.append(pageURL);
    if (!lines.isEmpty())
        lines.append(QString());
    lines << u"■ 訳文"_s << translation << QString() << u"■ 原文"_s << source;
    return lines.join(u'\n');
}

QString translationExportFileName(const QDateTime& now)
{
    // The time is kept to the minute (14:05 becomes "1405"), so two exports within the same minute
    // propose the same name.
    return u"翻訳 "_s + now.toString(u"yyyy-MM-dd HHmm"_s) + u".txt"_s;
}

} // namespace parlo
