/*
 * Converts text to one of the four Unicode normalisation forms through ICU; each public form
 * passes its ICU instance getter to one shared helper. The helper has ICU measure how much of the
 * text is already in that form and normalises only the rest. It returns the input unchanged when
 * the whole text already passes or ICU reports a failure.
 */
#include "core/Normalization.h"

#include "core/IcuString.h"

#include <unicode/normalizer2.h>

namespace parlo::core::Normalization {

namespace {

using Getter = const icu::Normalizer2* (*)(UErrorCode&);

QString normalize(const QString& text, Getter getter)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = getter(status);
    if (U_FAILURE(status))
        qFatal("ICU normaliser unavailable: %s", u_errorName(status));
    const icu::UnicodeString source = icu_bridge::alias(text);
    // Length of the leading part ICU can confirm is already normalised. For example, if 6 of 10
    // units pass, only units 6 to 9 are normalised and appended.
    const int32_t normalizedPrefix = normalizer->spanQuickCheckYes(source, status);
    if (U_FAILURE(status) || normalizedPrefix == source.length())
        return text;
    icu::UnicodeString result(source, 0, normalizedPrefix);
    normalizer->normalizeSecondAndAppend(result, source.tempSubString(normalizedPrefix), status);
    return U_SUCCESS(status) ? icu_bridge::toQString(result) : text;
}

} // namespace

QString nfc(const QString& text)
{
    return normalize(text, &icu::Normalizer2::getNFCInstance);
}

QString nfd(const QString& text)
{
    return normalize(text, &icu::Normalizer2::getNFDInstance);
}

QString nfkc(const QString& text)
{
    return normalize(text, &icu::Normalizer2::getNFKCInstance);
}

QString nfkd(const QString& text)
{
    return normalize(text, &icu::Normalizer2::getNFKDInstance);
}

bool canonicallyEqual(const QString& a, const QString& b)
{
    // Identical strings skip both normalisations.
    return a == b || nfc(a) == nfc(b);
}

} // namespace parlo::core::Normalization
