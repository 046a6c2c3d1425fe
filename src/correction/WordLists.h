#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

#include <span>

// Lookups in the fixed word lists of the correction rules.
namespace parlo::WordLists {

QSet<QString> toSet(std::span<const QStringView> words);

bool contains(std::span<const QStringView> words, QStringView word);
bool startsWithAny(QStringView text, std::span<const QStringView> prefixes);
bool endsWithAny(QStringView text, std::span<const QStringView> suffixes);
bool containsAny(QStringView text, std::span<const QStringView> words);

} // namespace parlo::WordLists
