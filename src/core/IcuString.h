#pragma once

#include <QString>
#include <QStringView>

#include <unicode/unistr.h>
#include <unicode/utext.h>

// Bridges between Qt and ICU strings. Both are UTF-16, so every offset ICU reports
// into an aliased or UText-wrapped QString is a QString index as it stands.
namespace parlo::core::icu_bridge {

// A read-only ICU view of the characters of `text`; no copy. Valid while the
// characters of `text` live and are not modified. ICU copies on write, so passing it
// to an API that modifies its argument is safe (it then works on its own copy).
inline icu::UnicodeString alias(QStringView text)
{
    return icu::UnicodeString(false, text.utf16(), static_cast<int32_t>(text.size()));
}

// An owned ICU copy, for APIs that transform their argument in place.
inline icu::UnicodeString copy(QStringView text)
{
    return icu::UnicodeString(text.utf16(), static_cast<int32_t>(text.size()));
}

inline QString toQString(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Opens `ut` (a caller-owned UTEXT_INITIALIZER) over the characters of `text`
// without copying; break iterators and regex matchers keep a shallow clone, so the
// characters must outlive their use there.
inline UText* openText(UText* ut, QStringView text, UErrorCode& status)
{
    return utext_openUChars(ut, text.utf16(), static_cast<int64_t>(text.size()), &status);
}

} // namespace parlo::core::icu_bridge
