#include "vocabulary/ReadingAlternation.h"

#include "core/Characters.h"
#include "core/Graphemes.h"

#include <unicode/uchar.h>
#include <unicode/uniset.h>

#include <algorithm>

namespace parlo::vocabulary_detail {

namespace {

using core::Regex;
using core::Characters::caseFolded;

constexpr qsizetype groupsPerPattern = 8;

const QString latinClass = QStringLiteral("[A-Za-z0-9_]");
const QString katakanaClass = QStringLiteral("[\\u30A1-\\u30FA\\u30FC]");

qsizetype firstScalarLength(QStringView text)
{
    return text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate() ? 2 : 1;
}

char32_t scalarBefore(const QString& text, qsizetype offset)
{
    if (offset <= 0)
        return 0;
    const char16_t last = text[offset - 1].unicode();
    if (QChar::isLowSurrogate(last) && offset >= 2 && text[offset - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[offset - 2].unicode(), last);
    return last;
}

// The case folds that are several characters (ß → ss, ﬁ → fi, İ → i̇, ǰ → ǰ …), by
// their first character. Taken from every case-sensitive character: Changes_When_
// Casefolded leaves out those whose fold equals their canonical decomposition (ǰ, ΐ).
const QHash<QChar, QStringList>& expandingFolds()
{
    static const QHash<QChar, QStringList> folds = [] {
        QHash<QChar, QStringList> result;
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeSet changing;
        changing.applyIntPropertyValue(UCHAR_CASE_SENSITIVE, 1, status);
        for (int32_t i = 0; U_SUCCESS(status) && i < changing.getRangeCount(); ++i) {
            for (UChar32 c = changing.getRangeStart(i); c <= changing.getRangeEnd(i); ++c) {
                const char32_t scalar = char32_t(c);
                const QString fold = caseFolded(QString::fromUcs4(&scalar, 1));
                if (fold.size() > firstScalarLength(fold))
                    result[fold[0]].append(fold);
            }
        }
        return result;
    }();
    return folds;
}

// `text` as a literal. Text without any character that takes part in case mapping
// (kana, kanji, digits, most punctuation) matches exactly as it does case-insensitively,
// so it is compared case-sensitively, which ICU does without folding every character.
QString literal(QStringView text)
{
    if (text.isEmpty())
        return {};
    const QString escaped = Regex::escape(text);
    for (const char32_t c : text.toUcs4()) {
        if (u_hasBinaryProperty(UChar32(c), UCHAR_CASE_SENSITIVE))
            return escaped;
    }
    return QStringLiteral("(?-i:") + escaped + u')';
}

// One reading, pieced for the scan.
struct Piece {
    using Edge = ReadingEdge;

    QString escaped; // the whole reading, escaped
    QString first;   // the first scalar as a literal
    QString rest;    // the rest as a literal
    Edge front = Edge::Other;
    Edge back = Edge::Other;
    char32_t key = 0; // the first scalar of the reading's case fold
    // Whether the first scalar can be matched on its own: ICU then compares it by its
    // simple case fold, and the rest as a separate literal, which gives the same
    // matches unless a character that folds to several (ß → ss) could span the cut.
    bool separable = false;

    static Edge edgeOf(QStringView character)
    {
        const char32_t c = core::Characters::firstScalar(character);
        if (character.size() == 1
            && ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'))
            return Edge::Latin;
        if ((c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC)
            return Edge::Katakana;
        return Edge::Other;
    }

    static const QString& classOf(Edge edge) { return edge == Edge::Latin ? latinClass : katakanaClass; }

    explicit Piece(const QString& reading)
    {
        const QList<qsizetype> bounds = core::Graphemes::boundaries(reading);
        front = edgeOf(QStringView(reading).first(bounds[1]));
        back = edgeOf(QStringView(reading).sliced(bounds[bounds.size() - 2]));
        const qsizetype length = firstScalarLength(reading);
        escaped = Regex::escape(reading);
        first = literal(QStringView(reading).first(length));
        rest = literal(QStringView(reading).sliced(length));
        const QString fold = caseFolded(reading);
        key = core::Characters::firstScalar(fold);
        const QString firstFold = caseFolded(reading.first(length));
        separable = firstFold.size() == firstScalarLength(firstFold);
        for (const QString& expanding : expandingFolds().value(fold[0]))
            separable = separable && !fold.startsWith(expanding);
    }

    QString backGuard() const { return back == Edge::Other ? QString() : QStringLiteral("(?!") + classOf(back) + u')'; }
    // The front guard written after the first scalar has matched.
    QString guardAfterFirst() const
    {
        return front == Edge::Other ? QString() : QStringLiteral("(?<!") + classOf(front) + first + u')';
    }
    // The reading's own pattern: guard, literal, guard.
    QString whole() const
    {
        const QString frontGuard = front == Edge::Other ? QString() : QStringLiteral("(?<!") + classOf(front) + u')';
        return frontGuard + escaped + backGuard();
    }
};

// The scan patterns. Readings whose case folds start with the same character form a
// group; readings of different groups can never match at the same position, so the
// groups' order does not matter, while inside a group the priority order is kept. A
// group of separable readings is written as its first character, the front guard
// they share, then their rests: "ク(?<![…]ク)(?:rest1|rest2|…)", so at a position ICU
// tries one character and at most one look-behind per group instead of a
// look-behind for every reading. Other groups list their readings whole.
//
// The groups are spread over several patterns of a few groups each: ICU skips the
// positions whose character starts none of a pattern's groups, and at the others
// tries only that pattern's groups instead of all of them.
QStringList scanPatterns(const std::vector<Piece>& pieces)
{
    std::vector<std::vector<const Piece*>> groups;
    QHash<char32_t, size_t> groupOfKey;
    for (const Piece& piece : pieces) {
        auto found = groupOfKey.constFind(piece.key);
        if (found == groupOfKey.cend()) {
            found = groupOfKey.insert(piece.key, groups.size());
            groups.emplace_back();
        }
        groups[found.value()].push_back(&piece);
    }
    QStringList patterns;
    QStringList alternatives;
    for (const auto& members : groups) {
        const Piece& leader = *members.front();
        const bool separable = std::all_of(members.begin(), members.end(), [](const Piece* p) { return p->separable; });
        const bool sharedGuard = std::all_of(members.begin(), members.end(), [&](const Piece* p) { return p->front == leader.front; });
        QStringList branches;
        for (const Piece* piece : members) {
            if (!separable)
                branches.append(QStringLiteral("(?:") + piece->whole() + u')');
            else
                branches.append((sharedGuard ? QString() : piece->guardAfterFirst()) + piece->rest + piece->backGuard());
        }
        if (separable)
            alternatives.append(leader.first + (sharedGuard ? leader.guardAfterFirst() : QString()) + QStringLiteral("(?:")
                                + branches.join(u'|') + u')');
        else
            alternatives.append(branches.join(u'|'));
        if (alternatives.size() == groupsPerPattern) {
            patterns.append(alternatives.join(u'|'));
            alternatives.clear();
        }
    }
    if (!alternatives.isEmpty())
        patterns.append(alternatives.join(u'|'));
    return patterns;
}

bool inGuardClass(ReadingEdge edge, char32_t c)
{
    // A case-insensitive ICU class also holds the case variants: [A-Za-z0-9_] gains
    // U+017F (long s) and U+212A (Kelvin sign).
    if (edge == ReadingEdge::Latin)
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'
            || c == 0x017F || c == 0x212A;
    if (edge == ReadingEdge::Katakana)
        return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC;
    return false;
}

} // namespace

ReadingAlternation::ReadingAlternation(const std::vector<Reading>& readings)
{
    if (readings.empty())
        return;
    std::vector<Piece> pieces;
    pieces.reserve(readings.size());
    branches_.reserve(readings.size());
    for (const Reading& reading : readings) {
        const Piece& piece = pieces.emplace_back(reading.reading);
        branchesByFold_[caseFolded(reading.reading)].push_back(qsizetype(branches_.size()));
        branches_.push_back({reading.term, piece.whole(), piece.front, piece.back});
    }
    for (const QString& pattern : scanPatterns(pieces))
        scans_.push_back(Regex::compile(pattern, core::RegexOption::CaseInsensitive));
}

QString ReadingAlternation::readingPattern(const QString& reading)
{
    return reading.isEmpty() ? QStringLiteral("()") : u'(' + Piece(reading).whole() + u')';
}

// The scan says where a reading matched, not which one. ICU compares literals by full
// case folding, so the reading is among those with the matched text's fold; the first
// of them (in priority order) whose guards hold is the one the alternation took.
qsizetype ReadingAlternation::branchAt(const QString& text, core::TextRange range) const
{
    const auto candidates = branchesByFold_.constFind(caseFolded(text.sliced(range.start, range.length())));
    if (candidates != branchesByFold_.cend()) {
        const char32_t before = scalarBefore(text, range.start);
        const char32_t after = core::Characters::firstScalar(QStringView(text).sliced(range.end));
        for (const qsizetype index : *candidates) {
            const Branch& branch = branches_[size_t(index)];
            if (!inGuardClass(branch.front, before) && !inGuardClass(branch.back, after))
                return index;
        }
    }
    // Not expected; ask each reading's own pattern.
    for (size_t index = 0; index < branches_.size(); ++index) {
        const auto match = Regex::compile(branches_[index].pattern, core::RegexOption::CaseInsensitive).matchAt(text, range.start);
        if (match && match->end() == range.end)
            return qsizetype(index);
    }
    return -1;
}

bool ReadingAlternation::isValid() const
{
    return std::all_of(scans_.cbegin(), scans_.cend(), [](const Regex& scan) { return scan.isValid(); });
}

QString ReadingAlternation::replaceAll(const QString& text) const
{
    if (scans_.empty() || !isValid() || text.isEmpty())
        return text;
    // The matches of one alternation of all groups, left to right without overlap:
    // at each step the leftmost of the patterns' next matches (no two patterns can
    // match at the same position); a pattern whose next match overlaps the one taken
    // searches again after it.
    std::vector<std::optional<core::RegexMatch>> next;
    next.reserve(scans_.size());
    for (const Regex& scan : scans_)
        next.push_back(scan.firstMatch(text));
    // Matching is finished before anything is replaced, so a term is never matched
    // again.
    QString result;
    qsizetype copied = 0;
    while (true) {
        const core::RegexMatch* leftmost = nullptr;
        for (const auto& match : next) {
            if (match && (!leftmost || match->start() < leftmost->start()))
                leftmost = &*match;
        }
        if (!leftmost)
            break;
        const core::TextRange range = leftmost->range();
        const qsizetype branch = branchAt(text, range);
        if (branch >= 0) {
            if (result.isEmpty())
                result.reserve(text.size() + text.size() / 4);
            result += QStringView(text).sliced(copied, range.start - copied);
            result += branches_[size_t(branch)].term;
            copied = range.end;
        }
        for (size_t i = 0; i < scans_.size(); ++i) {
            if (next[i] && next[i]->start() < range.end)
                next[i] = scans_[i].firstMatch(text, range.end);
        }
    }
    if (copied == 0)
        return text;
    result += QStringView(text).sliced(copied);
    return result;
}

} // namespace parlo::vocabulary_detail
