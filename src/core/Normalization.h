#pragma once

#include <QString>

// Unicode normalisation forms (ICU). A text already in the requested form comes back
// as the same (implicitly shared) QString without a copy. Thread-safe.
namespace parlo::core::Normalization {

QString nfc(const QString& text);  // canonical composition
QString nfd(const QString& text);  // canonical decomposition
QString nfkc(const QString& text); // compatibility composition (full-width Ａ → A, ｶ → カ)
QString nfkd(const QString& text); // compatibility decomposition

// Text equality as canonical equivalence: equal NFC forms ("ガ" equals "カ" + U+3099).
bool canonicallyEqual(const QString& a, const QString& b);

} // namespace parlo::core::Normalization
