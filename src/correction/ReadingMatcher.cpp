/*
 * Corrects katakana spellings of vocabulary terms, and through LatinNameMatching Latin ones too.
 * Each term and alias that reads as kana becomes a reading: units of one kana plus its trailing
 * small kana, with a normalised copy that drops ー and folds ヂ, ヅ and ヲ. apply prepares the
 * vocabulary once per distinct entry list through a one-slot shared cache. It compares windows of
 * each katakana run with every reading by a unit edit distance, where similar rows cost 0.5, and
 * keeps a single best match that RunGuards allow. It then adds Latin edits, sorts all edits by
 * start, keeps non-overlapping ones and applies them.
 */
#include "correction/ReadingMatcher.h"

#include "core/Characters.h"
#include "core/Normalization.h"
#include "core/Regex.h"
#include "core/TextDistance.h"
#include "correction/LatinNameMatching.h"
#include "correction/PhoneticKey.h"
#include "correction/PreparedCache.h"
#include "correction/ReadingMatcherGuards.h"
#include "correction/TextCharacters.h"
#include "correction/TextEdits.h"
#include "vocabulary/VocabularyMatching.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace parlo::ReadingMatcher {

using namespace parlo::core;
using TextEdits::Edit;

namespace {

// The range covers ァ to ヺ plus ー. ・ (U+30FB) breaks a run, and hiragana in the text is never
// matched.
const QString kKatakanaRunPattern = uR"([\u30A1-\u30FA\u30FC]+)"_s;

constexpr char16_t kKatakanaFirst = 0x30A1;
constexpr char16_t kKatakanaLast = 0x30FA;
constexpr char16_t kProlongedSoundMark = 0x30FC;

// Row number (1–16 in table order, 0 for none) of every katakana U+30A1–U+30FA.
const std::array<quint8, kKatakanaLast - kKatakanaFirst + 1>& rowTable()
{
    // Row numbers count from 1 in kanaRows order. Katakana that is in no row keeps 0, which makes
    // similar fall back to comparing characters.
    static const auto table = [] {
        std::array<quint8, kKatakanaLast - kKatakanaFirst + 1> rows{};
        quint8 number = 0;
        for (const KanaRow& row : kanaRows()) {
            ++number;
            for (const QChar c : row.characters)
                rows[c.unicode() - kKatakanaFirst] = number;
        }
        return rows;
    }();
    return table;
}

bool isSmallKana(QStringView character)
{
    static const auto table = [] {
        std::array<bool, kKatakanaLast - kKatakanaFirst + 1> small{};
        for (const QStringView kana : smallKana())
            small[kana.front().unicode() - kKatakanaFirst] = true;
        return small;
    }();
    const char16_t c = character.front().unicode();
    return character.size() == 1 && c >= kKatakanaFirst && c <= kKatakanaLast
        && table[c - kKatakanaFirst];
}

char16_t devoiced(char16_t row)
{
    // Rows that are not listed as voiced map to themselves.
    for (const auto& [voiced, unvoiced] : devoicedRows()) {
        if (voiced == row)
            return unvoiced;
    }
    return row;
}

// Whether units of two rows are similar: the same row after devoicing, or v against b.
using SimilarRows = std::array<std::array<bool, 17>, 17>;

const SimilarRows& similarRows()
{
    // Entries are indexed by row number, so index 0, meaning no row, stays unused. Two rows are
    // similar when they devoice to the same row, and v and b are paired explicitly.
    static const auto table = [] {
        SimilarRows similar{};
        const auto rows = kanaRows();
        for (size_t i = 0; i < rows.size(); ++i) {
            for (size_t j = 0; j < rows.size(); ++j) {
                const char16_t a = rows[i].row;
                const char16_t b = rows[j].row;
                similar[i + 1][j + 1] = devoiced(a) == devoiced(b) || (a == u'v' && b == u'b')
                    || (a == u'b' && b == u'v');
            }
        }
        return similar;
    }();
    return table;
}

// A unit with what similarity looks at: its first character and that one's row.
struct Unit {
    QString text;
    // The text of a unit of at most two UTF-16 units packed into a number (first unit
    // high), so that units compare without a string comparison; kLongUnit otherwise.
    quint32 code = 0;
    quint32 base = 0;          // the same without sound marks (ガ as カ)
    qsizetype firstLength = 0; // UTF-16 units of the first character
    quint8 row = 0;

    QStringView first() const { return QStringView(text).first(firstLength); }
};

constexpr quint32 kLongUnit = 0xFFFFFFFF;

// Up to two units fit 32 bits with the first unit high. With withoutSoundMark as `map`, this gives
// `base`, so two units that differ only in a sound mark share a base.
quint32 packed(const QString& text, char16_t (*map)(char16_t))
{
    if (text.size() > 2)
        return kLongUnit;
    quint32 code = 0;
    for (const QChar c : text)
        code = code << 16 | map(c.unicode());
    return code;
}

Unit makeUnit(const QString& text)
{
    Unit unit{text, packed(text, [](char16_t c) { return c; }), packed(text, withoutSoundMark), 0, 0};
    // With one unit, or a katakana second unit, the first character is one UTF-16 unit. Otherwise
    // TextCharacters finds its length. Empty text gets length 0.
    const bool plain = text.size() < 2
        || (text[1].unicode() >= kKatakanaFirst && text[1].unicode() <= kKatakanaLast);
    unit.firstLength = plain ? qMin<qsizetype>(1, text.size()) : TextCharacters::firstCharacter(text).size();
    // Only a first character that is a single katakana unit gets a row.
    if (unit.firstLength == 1) {
        const char16_t c = text[0].unicode();
        if (c >= kKatakanaFirst && c <= kKatakanaLast)
            unit.row = rowTable()[c - kKatakanaFirst];
    }
    return unit;
}

bool sameText(const Unit& a, const Unit& b)
{
    // Two short units compare codes. A long unit is compared by text.
    return a.code != kLongUnit && b.code != kLongUnit ? a.code == b.code : a.text == b.text;
}

QStringList texts(std::span<const Unit> units)
{
    QStringList result;
    result.reserve(qsizetype(units.size()));
    for (const Unit& unit : units)
        result.append(unit.text);
    return result;
}

std::vector<Unit> makeUnits(const QStringList& texts)
{
    std::vector<Unit> result;
    result.reserve(size_t(texts.size()));
    for (const QString& text : texts)
        result.push_back(makeUnit(text));
    return result;
}

bool sameTexts(std::span<const Unit> a, std::span<const Unit> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameText);
}

// A quick look at whether the two differ by at most one unit beyond sound marks
// (editsBeyondSoundMarks of their texts <= 1); true where it cannot tell (a unit of
// more than two UTF-16 units).
bool mayBeOneEditApart(std::span<const Unit> a, std::span<const Unit> b)
{
    const auto unknown = [](const Unit& unit) { return unit.base == kLongUnit; };
    // A long unit has no base to compare, so the answer is "maybe" rather than a wrong "no".
    if (std::any_of(a.begin(), a.end(), unknown) || std::any_of(b.begin(), b.end(), unknown))
        return true;
    if (a.size() < b.size())
        std::swap(a, b);
    if (a.size() - b.size() > 1)
        return false;
    size_t i = 0;
    while (i < b.size() && a[i].base == b[i].base)
        ++i;
    if (i == b.size())
        return true; // equal, or one unit added at the end
    const auto sameBase = [](const Unit& x, const Unit& y) { return x.base == y.base; };
    if (a.size() == b.size())
        return std::equal(a.begin() + i + 1, a.end(), b.begin() + i + 1, sameBase);
    return std::equal(a.begin() + i + 1, a.end(), b.begin() + i, sameBase);
}

bool similar(const Unit& a, const Unit& b, const SimilarRows& rows = similarRows())
{
    // Units that both have a row are judged by the row table. Anything else is similar only with
    // the same first character.
    if (a.row && b.row)
        return rows[a.row][b.row];
    return a.first() == b.first();
}

double distance(std::span<const Unit> a, std::span<const Unit> b)
{
    const SimilarRows& rows = similarRows();
    QVarLengthArray<double, 64> row(qsizetype(b.size()) + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = double(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        double diagonal = row[0];
        row[0] = double(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const Unit& x = a[i - 1];
            const Unit& y = b[j - 1];
            // Same text costs 0, similar rows cost 0.5 and anything else costs 1.5, which is still
            // below a deletion plus an insertion (2). Inserts and deletes cost 1.
            const double substitution = sameText(x, y) ? 0 : similar(x, y, rows) ? 0.5 : 1.5;
            const double above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + substitution});
            diagonal = above;
        }
    }
    return row[b.size()];
}

struct Prepared {
    std::vector<Unit> units;
    std::vector<Unit> normalized;
    QString term;
    qsizetype textLength = 0; // UTF-16 units of the units joined
};

// Whether `text` is one of the readings, its units joined. Asked only of the few
// windows the distance rules accept, so a walk through the readings does.
bool isReadingText(const QList<Prepared>& readings, QStringView text)
{
    // Lengths are compared first. With equal total length, each slice stays in range.
    return std::any_of(readings.begin(), readings.end(), [&](const Prepared& reading) {
        if (reading.textLength != text.size())
            return false;
        qsizetype at = 0;
        for (const Unit& unit : reading.units) {
            if (text.sliced(at, unit.text.size()) != unit.text)
                return false;
            at += unit.text.size();
        }
        return true;
    });
}

QList<Prepared> prepare(const QList<Reading>& readings)
{
    QList<Prepared> result;
    result.reserve(readings.size());
    for (const Reading& reading : readings) {
        qsizetype textLength = 0;
        for (const QString& unit : reading.units)
            textLength += unit.size();
        std::vector<Unit> units = makeUnits(reading.units);
        // Most readings have nothing to normalize and share one list for both.
        std::vector<Unit> normalized = reading.normalized.constData() == reading.units.constData()
            ? units
            : makeUnits(reading.normalized);
        result.append({std::move(units), std::move(normalized), reading.term, textLength});
    }
    return result;
}

double tolerance(qsizetype longer)
{
    // Examples: 2 units allow 0, 3 allow 0.5, 4–5 allow 1, 6–9 allow 2 and 10 or more allow 3.
    if (longer < 3)
        return 0;
    if (longer == 3)
        return 0.5;
    if (longer <= 5)
        return 1;
    if (longer <= 9)
        return 2;
    return 3;
}

// The units of a katakana run, prepared for matching windows of it.
struct RunUnits {
    QStringList texts; // as written
    std::vector<Unit> units;
    std::vector<Unit> normalized;
    // before[i]: the number of units other than ー before unit i, which maps a window
    // of units onto a window of normalized units.
    std::vector<qsizetype> before;

    qsizetype count() const { return qsizetype(units.size()); }
    // For texts [ア, ー, ル, ー], before is [0, 1, 1, 2, 2], so the window start 1, length 2 (ー, ル)
    // maps to normalized [1, 2), that is ル.
    std::span<const Unit> normalizedWindow(qsizetype start, qsizetype length) const
    {
        return {normalized.data() + before[size_t(start)],
                size_t(before[size_t(start + length)] - before[size_t(start)])};
    }
    QString text(qsizetype start, qsizetype length) const
    {
        return texts.sliced(start, length).join(QString());
    }
};

RunUnits runUnits(const QString& run)
{
    RunUnits result;
    result.texts = units(run);
    result.units = makeUnits(result.texts);
    result.normalized = makeUnits(normalizedUnits(result.texts));
    result.before.assign(size_t(result.count()) + 1, 0);
    for (qsizetype i = 0; i < result.count(); ++i)
        result.before[size_t(i) + 1] = result.before[size_t(i)] + (result.texts[i] == u"ー" ? 0 : 1);
    return result;
}

std::optional<Match> bestPreparedMatch(const QString& runText, const QList<Prepared>& readings)
{
    const RunUnits run = runUnits(runText);
    const qsizetype count = run.count();
    // A run of fewer than two units is never corrected.
    if (count < 2)
        return std::nullopt;
    RunGuards guards(run.texts, [&](const QString& text) { return isReadingText(readings, text); });
    const SimilarRows& rows = similarRows();

    bool found = false;
    bool ambiguous = false;
    double bestDistance = 0;
    qsizetype bestStart = 0;
    qsizetype bestLength = 0;
    QString bestTerm;

    for (const Prepared& reading : readings) {
        const qsizetype target = qsizetype(reading.normalized.size());
        if (target < 2)
            continue;
        const auto consider = [&](qsizetype start, qsizetype length) {
            // The window's first unit must resemble the reading's first unit as written, which
            // cuts most windows before any distance is computed.
            if (!similar(run.units[size_t(start)], reading.units.front(), rows))
                return;
            const std::span<const Unit> window = run.normalizedWindow(start, length);
            const qsizetype n = qsizetype(window.size());
            const bool equal = n == target && sameTexts(window, reading.normalized);
            if (!equal && length < count)
                return; // the guards take a window inside the run only when exact
            const double allowed = tolerance(std::max(n, target));
            // The length gap must fit the whole part of the tolerance. At 3 units that is
            // floor(0.5) = 0, so the lengths must match.
            if (qAbs(n - target) > qsizetype(std::floor(allowed)))
                return;
            if (!equal && !mayBeOneEditApart(window, reading.normalized))
                return; // the guards refuse it
            const double d = equal ? 0 : distance(window, reading.normalized);
            if (d > allowed || !guards.allow(start, length, equal, texts(reading.normalized)))
                return;
            // A strictly better distance clears an earlier tie. An equal distance for another term
            // makes the result ambiguous, and one for the same term keeps the first window.
            if (!found || d < bestDistance) {
                found = true;
                ambiguous = false;
                bestDistance = d;
                bestStart = start;
                bestLength = length;
                bestTerm = reading.term;
            } else if (d == bestDistance && reading.term != bestTerm) {
                ambiguous = true;
            }
        };

        const qsizetype w = qsizetype(reading.units.size());
        const auto considerWindows = [&] {
            // Window lengths are one less (at least 2), equal and one more than the reading's
            // written units. The whole run is skipped here, since consider(0, count) covers it.
            for (const qsizetype length : {std::max<qsizetype>(w, 3) - 1, w, w + 1}) {
                for (qsizetype start = 0; start + length <= count; ++start) {
                    if (length < count)
                        consider(start, length);
                }
            }
        };
        // A run more than two units longer than the reading is only searched inside, and only for
        // readings of at least four normalised units, so short names are never found inside long
        // runs.
        if (w + 2 < count) {
            if (target < 4)
                continue;
            considerWindows();
        } else {
            consider(0, count);
            // A run up to two units longer than the reading is compared whole, which
            // would swallow a short word beside the name (オープンエーアイアシ); the name
            // itself may still stand exactly inside it.
            if (target >= 4 && count > w)
                considerWindows();
        }
    }
    // Nothing is changed when no reading fits or two terms tie.
    if (!found || ambiguous)
        return std::nullopt;
    return Match{run.text(bestStart, bestLength), bestTerm};
}

void addKatakanaRuns(const QString& text, const QList<Prepared>& prepared,
                     const QSet<QString>& registered, QList<Edit>& edits)
{
    for (const RegexMatch& run : Regex::compile(kKatakanaRunPattern).allMatches(text)) {
        const QString runText = run.captured();
        if (registered.contains(runText))
            continue;
        if (const auto match = bestPreparedMatch(runText, prepared)) {
            // The edit starts at the first occurrence of the window's text in the run.
            edits.append({run.start() + runText.indexOf(match->text), match->text.size(),
                          match->text, match->term});
        }
    }
}

// Everything matching needs from the vocabulary, built once per vocabulary.
struct PreparedVocabulary {
    QList<Prepared> readings;
    QList<LatinNameMatching::Term> latinTerms; // one per distinct term: a repeated entry is no rival
    QSet<QString> registered;    // every term and alias as stored
};

PreparedVocabulary prepareVocabulary(const QList<Vocabulary::Entry>& entries)
{
    PreparedVocabulary vocabulary;
    vocabulary.readings = prepare(readings(entries));
    // The reservation assumes about one alias per entry. The set grows beyond it as needed.
    vocabulary.registered.reserve(entries.size() * 2);
    QSet<QString> latinTerms;
    for (const Vocabulary::Entry& entry : entries) {
        vocabulary.registered.insert(entry.term);
        for (const QString& alias : entry.aliases)
            vocabulary.registered.insert(alias);
        // A term seen before is not prepared again, so a repeated entry cannot make
        // addNearMissWords see two candidates.
        if (latinTerms.contains(entry.term))
            continue;
        if (std::optional<LatinNameMatching::Term> term = LatinNameMatching::prepare(entry.term)) {
            latinTerms.insert(entry.term);
            vocabulary.latinTerms.append(*std::move(term));
        }
    }
    return vocabulary;
}

} // namespace

QStringList units(const QString& text)
{
    QStringList result;
    // Nothing composes with a leading ASCII character into katakana (a Latin term).
    if (text.isEmpty() || text.front().unicode() < 0x80)
        return result;
    // Kana without marks needs no normalisation and is one unit of UTF-16 per character.
    const bool plainKana = std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x3041 && u <= 0x3096) || (u >= kKatakanaFirst && u <= kKatakanaLast)
            || u == kProlongedSoundMark;
    });
    // NFKC folds forms such as half-width katakana. Hiragana U+3041–U+3096 is then shifted by 0x60
    // to the matching katakana.
    QString kana = plainKana ? text : Normalization::nfkc(text);
    for (QChar& c : kana) {
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096)
            c = QChar(char16_t(c.unicode() + 0x60));
    }
    if (plainKana) {
        // Every character is katakana or ー now: a unit is one with the small kana after it.
        result.reserve(kana.size());
        for (qsizetype start = 0; start < kana.size();) {
            qsizetype end = start + 1;
            while (end < kana.size() && isSmallKana(QStringView(kana).sliced(end, 1)))
                ++end;
            result.append(kana.sliced(start, end - start));
            start = end;
        }
        return result;
    }
    for (const QStringView character : TextCharacters::characters(kana)) {
        const char16_t first = character.front().unicode();
        // Any character that is not katakana or ー means the text has no reading, so the list is
        // empty.
        if ((first < kKatakanaFirst || first > kKatakanaLast) && character != u"ー")
            return {};
        // A small kana joins the unit before it. A leading small kana starts a unit of its own.
        if (isSmallKana(character) && !result.isEmpty())
            result.last() += character;
        else
            result.append(character.toString());
    }
    return result;
}

QStringList normalizedUnits(const QStringList& units)
{
    const auto changes = [](const QString& unit) {
        return unit == u"ー" || std::any_of(unit.begin(), unit.end(), [](QChar c) {
                   return c == u'ヂ' || c == u'ヅ' || c == u'ヲ';
               });
    };
    // Returning the input itself keeps it shared, which is what prepare detects.
    if (std::none_of(units.begin(), units.end(), changes))
        return units;
    QStringList result;
    result.reserve(units.size());
    for (const QString& unit : units) {
        if (unit == u"ー")
            continue;
        if (std::none_of(unit.begin(), unit.end(),
                         [](QChar c) { return c == u'ヂ' || c == u'ヅ' || c == u'ヲ'; })) {
            result.append(unit);
            continue;
        }
        QString normalized = unit;
        // ヂ, ヅ and ヲ fold to ジ, ズ and オ, and ー units are dropped.
        normalized.replace(u'ヂ', u'ジ').replace(u'ヅ', u'ズ').replace(u'ヲ', u'オ');
        result.append(normalized);
    }
    return result;
}

QList<Reading> readings(const QList<Vocabulary::Entry>& entries)
{
    QList<Reading> result;
    const auto add = [&](const QString& spelling, const QString& term) {
        const QStringList found = units(spelling);
        if (!found.isEmpty())
            result.append({found, normalizedUnits(found), term});
    };
    // Each alias comes before the term. A spelling that yields no units, such as a Latin term,
    // adds no reading.
    for (const Vocabulary::Entry& entry : entries) {
        for (const QString& alias : entry.aliases)
            add(alias, entry.term);
        add(entry.term, entry.term);
    }
    return result;
}

bool unitsSimilar(const QString& a, const QString& b)
{
    return similar(makeUnit(a), makeUnit(b));
}

double unitDistance(const QStringList& a, const QStringList& b)
{
    return distance(makeUnits(a), makeUnits(b));
}

qsizetype editDistance(QStringView a, QStringView b)
{
    if (TextCharacters::isPlainAscii(a) && TextCharacters::isPlainAscii(b)) // one unit per character
        return TextDistance::editDistance(std::span<const QChar>(a.begin(), a.end()),
                                          std::span<const QChar>(b.begin(), b.end()));
    const QList<QStringView> x = TextCharacters::characters(a);
    const QList<QStringView> y = TextCharacters::characters(b);
    return TextDistance::editDistance(std::span<const QStringView>(x), std::span<const QStringView>(y));
}

std::optional<Match> bestMatch(const QString& run, const QList<Reading>& readings)
{
    // The readings are prepared again on every call, without the cache that apply uses.
    return bestPreparedMatch(run, prepare(readings));
}

bool isProtectedWord(const QString& word, const QString& term)
{
    const QString lower = Characters::lowercased(word);
    // A word that lower-casing leaves unchanged is protected, such as all-lower-case "github"
    // against "GitHub", as is any common English word.
    if (lower == word || commonEnglishWords().contains(lower))
        return true;
    const QString lowerTerm = Characters::lowercased(term);
    if (!lower.startsWith(lowerTerm))
        return false;
    const QStringView rest = QStringView(lower).sliced(lowerTerm.size());
    // The term followed by "s", "d", digits or nothing is protected: "GitHubs" and "GitHub2"
    // against "GitHub".
    return rest == u"s" || rest == u"d"
        || std::all_of(rest.begin(), rest.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

Result apply(const QString& text, const QList<Vocabulary::Entry>& entries)
{
    // The cache key is the entry list compared whole. A different list rebuilds it, and callers
    // holding the old vocabulary keep it.
    static PreparedCache<QList<Vocabulary::Entry>, PreparedVocabulary> cache;
    const std::shared_ptr<const PreparedVocabulary> vocabulary = cache.get(entries, prepareVocabulary);
    if (vocabulary->readings.isEmpty() && vocabulary->latinTerms.isEmpty())
        return {text, {}};

    QList<Edit> edits;
    if (!vocabulary->readings.isEmpty())
        addKatakanaRuns(text, vocabulary->readings, vocabulary->registered, edits);
    if (!vocabulary->latinTerms.isEmpty()) {
        LatinNameMatching::addNearMissWords(text, vocabulary->latinTerms, edits);
        LatinNameMatching::addMixedRuns(text, vocabulary->latinTerms, vocabulary->registered, edits);
    }

    // Sorting is stable, so edits that start at the same place keep the order added: katakana,
    // then near misses, then mixed runs.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit& a, const Edit& b) { return a.start < b.start; });
    const QList<Edit> kept = TextEdits::keepNonOverlapping(edits);
    Result result{TextEdits::applied(text, kept), {}};
    for (const Edit& edit : kept)
        result.changes.append({edit.original, edit.replacement});
    return result;
}

Result applyWithVocabulary(const QString& text, const Vocabulary& vocabulary)
{
    // The vocabulary's own replacements run first, and reading matching then works on their
    // output.
    return apply(applyVocabulary(text, vocabulary), vocabulary.entries);
}

} // namespace parlo::ReadingMatcher
