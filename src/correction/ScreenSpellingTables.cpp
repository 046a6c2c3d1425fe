/*
 * Fixed spelling data as static arrays: each KnownSpelling pairs a written name with its katakana
 * renderings and a flag, and two lists hold lower-case names and misspellings. The three accessors
 * return spans over these arrays. The arrays live for the whole program, so the spans and their
 * views never dangle.
 */
#include "correction/ScreenSpelling.h"

namespace parlo::ScreenSpelling {

namespace {

constexpr QStringView kCodexForms[] = {
    u"コーデックス",
    u"コデックス",
};
constexpr QStringView kHiggsfieldForms[] = {
    u"ヒッグスフィールド",
    u"ヒグスフィールド",
};
constexpr QStringView kAquaVoiceForms[] = {
    u"アクアヴォイス",
    u"アクアボイス",
};
constexpr QStringView kPaddleForms[] = {
    u"パドル",
};
constexpr QStringView kStripeForms[] = {
    u"ストライプ",
};
constexpr QStringView kAppleForms[] = {
    u"アップル",
};

// Each entry takes its span of forms from one of the arrays above; the flag is false for the first
// three entries and true for the last three.
const KnownSpelling kKnownSpellings[] = {
    {u"Codex", kCodexForms, false},
    {u"Higgsfield", kHiggsfieldForms, false},
    {u"Aqua Voice", kAquaVoiceForms, false},
    {u"Paddle", kPaddleForms, true},
    {u"Stripe", kStripeForms, true},
    {u"Apple", kAppleForms, true},
};

constexpr QStringView kCaseFreeNames[] = {
    u"codex",
    u"higgsfield",
};

constexpr QStringView kCodexMisspellings[] = {
    u"Codx",
    u"Codxe",
};

} // namespace

std::span<const KnownSpelling> knownSpellings()
{
    // The array converts to a span of its full length without copying.
    return kKnownSpellings;
}

std::span<const QStringView> caseFreeNames()
{
    return kCaseFreeNames;
}

std::span<const QStringView> codexMisspellings()
{
    return kCodexMisspellings;
}

} // namespace parlo::ScreenSpelling
