/*
 * Extracts one sub-device's input channel count from an aggregate device's composition map. It
 * rejects ambiguous uids and any value that is not a whole number fitting in 32 bits.
 */
#include "platform/audio/MicrophoneDeviceReading.h"

#include <QVariantList>

#include <cmath>

namespace parlo::platform {

std::optional<quint32> compositionInputChannels(const QVariantMap& composition, const QString& uid)
{
    const auto subdevices = composition.constFind(QStringLiteral("subdevices"));
    if (subdevices == composition.constEnd() || subdevices->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList entries = subdevices->toList();
    if (entries.size() > 64)
        return std::nullopt;
    std::optional<QVariantMap> match;
    for (const QVariant& entry : entries) {
        const QVariantMap fields = entry.toMap();
        const QVariant entryUID = fields.value(QStringLiteral("uid"));
        if (entryUID.typeId() != QMetaType::QString || entryUID.toString() != uid)
            continue;
        if (match)
            return std::nullopt; // the uid must name exactly one entry
        match = fields;
    }
    if (!match)
        return std::nullopt;
    const QVariant channels = match->value(QStringLiteral("channels-in"));
    bool isNumber = false;
    const double value = channels.toDouble(&isNumber);
    if (!isNumber || channels.typeId() == QMetaType::QString || channels.typeId() == QMetaType::Bool)
        return std::nullopt;
    // Rejects NaN, infinities, fractions such as 2.5, negatives and values beyond quint32.
    if (!std::isfinite(value) || value != std::floor(value) || value < 0 || value > 4294967295.0)
        return std::nullopt;
    return quint32(value);
}

} // namespace parlo::platform
