/*
 * Compares strings with one lazily created, process-wide ICU collator for the default QLocale,
 * used under a mutex. It falls back to Qt's case-insensitive compare when the collator could not
 * be made or a comparison fails.
 */
#include "core/Collation.h"

#include "core/IcuString.h"

#include <QLocale>

#include <unicode/coll.h>

#include <memory>
#include <mutex>

namespace parlo::core {

namespace {

std::unique_ptr<icu::Collator> makeCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = QLocale().name().toUtf8();
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(name.constData()), status));
    if (U_FAILURE(status) || !collator)
        return nullptr;
    // Secondary strength still separates accents, e.g. "e" and "é".
    collator->setStrength(icu::Collator::SECONDARY); // case does not count
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return collator;
}

struct SharedCollator {
    std::mutex mutex; // an ICU collator is not safe to use from two threads at once
    // Built once, with the default locale at first use; a null collator stays null for the life of
    // the process.
    const std::unique_ptr<icu::Collator> collator = makeCollator();
};

SharedCollator& sharedCollator()
{
    static SharedCollator shared;
    return shared;
}

} // namespace

int localizedStandardCompare(const QString& a, const QString& b)
{
    SharedCollator& shared = sharedCollator();
    if (!shared.collator)
        return QString::compare(a, b, Qt::CaseInsensitive);
    std::lock_guard lock(shared.mutex);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        shared.collator->compare(icu_bridge::alias(a), icu_bridge::alias(b), status);
    if (U_FAILURE(status))
        return QString::compare(a, b, Qt::CaseInsensitive);
    // UCollationResult is -1, 0 or 1.
    return static_cast<int>(result);
}

} // namespace parlo::core
