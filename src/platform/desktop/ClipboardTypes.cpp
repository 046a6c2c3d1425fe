/*
 * Filters the types a clipboard owner offers down to those worth saving, and decides which saved
 * entries can be written back. kept makes two passes over the offer. The first gathers the raster
 * picture types and picks one by the lossless preference order. The second drops protocol and
 * resource targets, the toolkit's own image type, duplicates and every raster picture but the
 * chosen one.
 */
#include "platform/desktop/ClipboardTypes.h"

#include <QSet>

namespace parlo::platform::ClipboardTypes {

namespace {

const QString qtImageType = QStringLiteral("application/x-qt-image");

// Targets about the transfer itself, and targets whose data is an id of a server
// resource that dies with its owner.
bool isTransferOrResourceTarget(const QString& type)
{
    static const QSet<QString> targets{
        QStringLiteral("TARGETS"), QStringLiteral("MULTIPLE"), QStringLiteral("TIMESTAMP"),
        QStringLiteral("SAVE_TARGETS"), QStringLiteral("DELETE"), QStringLiteral("INCR"),
        QStringLiteral("INSERT_SELECTION"), QStringLiteral("INSERT_PROPERTY"), QStringLiteral("PIXMAP"),
        QStringLiteral("BITMAP"), QStringLiteral("DRAWABLE"), QStringLiteral("COLORMAP"),
        QStringLiteral("PIXEL"), QStringLiteral("FOREGROUND"), QStringLiteral("BACKGROUND"),
        QStringLiteral("WINDOW"),
    };
    return targets.contains(type);
}

bool isRasterPicture(const QString& type)
{
    // SVG types do not count as raster, so kept keeps them alongside the chosen picture.
    return type.startsWith(QLatin1String("image/"), Qt::CaseInsensitive)
        && !type.startsWith(QLatin1String("image/svg"), Qt::CaseInsensitive);
}

// Lossless picture types, the most widely read first.
const QStringList losslessPictures{
    QStringLiteral("image/png"), QStringLiteral("image/bmp"), QStringLiteral("image/x-bmp"),
    QStringLiteral("image/x-ms-bmp"), QStringLiteral("image/tiff"), QStringLiteral("image/x-portable-pixmap"),
    QStringLiteral("image/ppm"),
};

// Preference follows losslessPictures, not the offer order, and the offered spelling is returned.
// Without a lossless match it returns the first offered picture, and an empty string when none was
// offered.
QString chosenPicture(const QStringList& pictures)
{
    for (const QString& lossless : losslessPictures) {
        for (const QString& picture : pictures) {
            if (picture.compare(lossless, Qt::CaseInsensitive) == 0)
                return picture;
        }
    }
    return pictures.value(0);
}

} // namespace

QStringList kept(const QStringList& offered)
{
    QStringList pictures;
    for (const QString& type : offered) {
        if (isRasterPicture(type))
            pictures.append(type);
    }
    const QString picture = chosenPicture(pictures);
    QStringList result;
    // For example ["text/plain", "image/jpeg", "image/png", "TARGETS", "image/png"] gives
    // ["text/plain", "image/png"]: JPEG loses to PNG, TARGETS is a transfer target and the second
    // PNG is a duplicate.
    for (const QString& type : offered) {
        if (type.isEmpty() || isTransferOrResourceTarget(type) || type == qtImageType || result.contains(type))
            continue;
        if (isRasterPicture(type) && type != picture)
            continue;
        result.append(type);
    }
    return result;
}

bool carriesContent(const QString& type, const QByteArray& data)
{
    // Empty data passes only for the org.nspasteboard markers, which mean something by being
    // present.
    return !data.isEmpty() || type.startsWith(QLatin1String("org.nspasteboard."));
}

bool writableAsGiven(const QString& type)
{
    static const QSet<QString> mapped{qtImageType, QStringLiteral("UTF8_STRING"), QStringLiteral("STRING"),
                                      QStringLiteral("TEXT"), QStringLiteral("text/x-moz-url")};
    return !type.isEmpty() && !mapped.contains(type) && !isTransferOrResourceTarget(type);
}

} // namespace parlo::platform::ClipboardTypes
