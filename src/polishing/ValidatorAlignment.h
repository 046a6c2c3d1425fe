#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The character-by-character checks the output validator runs last: a lost sentence
// end, a dropped word prefix (ご, お, 約 …) and a run of content deleted without
// replacement. Pure functions; character lists are QStringLists of graphemes.
namespace parlo::ValidatorAlignment {

// True when `tail` is mostly missing from the end of `other`: with w the last
// min(|other|, 2|tail|) characters of other, 2 × LCS(tail, w) < |tail|. False for an
// empty tail.
bool tailMostlyMissing(const QStringList& tail, const QStringList& other);

// Whether the end of the transcript's characters `a` is missing from the candidate's
// `b` (comparable characters, "%" spelled out), allowing a katakana word written in
// Latin letters.
bool sentenceEndMissing(const QStringList& a, const QStringList& b);

// Whether a prefix (ご/お/御 before kanji, 約 再 不 未 非 無 before kanji, katakana or a
// digit) in `transcript` vanished in `candidate` while its word stayed.
bool prefixDropped(const QString& transcript, const QString& candidate);

// The first run of significant transcript content the candidate deleted without
// replacing it; nothing when none (or when the transcript corrects itself).
std::optional<QString> deletedContent(const QString& transcript, const QString& candidate);

// Bare characters: full-width ASCII folded, without white space and the validator's
// punctuation.
QStringList bareCharacters(const QString& text);

} // namespace parlo::ValidatorAlignment
