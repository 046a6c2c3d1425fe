#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

#include <span>

// Everyday katakana loanwords that the correction steps must not take for a name the
// recogniser misheard. Constant tables; the sets are built once on first use.
namespace parlo::CommonKatakanaWords {

// The loanwords a screen spelling never replaces, by code point.
std::span<const QStringView> screenSpellingList();

// Further everyday words and compounds, by code point, that sound close to names a
// user registers (the built-in packs among them): ポイント against パワーポイント,
// スクリプト against ジャバスクリプト. The reading matcher leaves both lists alone.
std::span<const QStringView> readingMatcherList();

// Both lists as one set.
const QSet<QString>& all();

} // namespace parlo::CommonKatakanaWords
