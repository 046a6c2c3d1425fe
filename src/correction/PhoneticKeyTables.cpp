#include "correction/PhoneticKey.h"

namespace parlo::PhoneticKey {

namespace {

// Characters that add nothing to a key and separate consonants.
constexpr QStringView kSkipCharacters[] = {
    u"a",
    u"i",
    u"u",
    u"e",
    u"o",
    u"ā",
    u"ī",
    u"ū",
    u"ē",
    u"ō",
    u"'",
    u"-",
    u"ー",
};

// Unordered pairs of consonants that are half alike.
constexpr QStringView kNearPairs[] = {
    u"kg",
    u"sz",
    u"st",
    u"ts",
    u"bp",
    u"dt",
    u"fh",
    u"jz",
    u"js",
    u"gj",
    u"yj",
    u"mn",
    u"rd",
};

// A "c" may stand for any of these at no cost.
constexpr QStringView kCEquivalents[] = {
    u"s",
    u"k",
    u"t",
    u"c",
};

} // namespace

std::span<const QStringView> skipCharacters()
{
    return kSkipCharacters;
}

std::span<const QStringView> nearPairs()
{
    return kNearPairs;
}

std::span<const QStringView> cEquivalents()
{
    return kCEquivalents;
}

} // namespace parlo::PhoneticKey
