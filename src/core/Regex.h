#pragma once

#include <QFlags>
#include <QList>
#include <QStringList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <functional>
#include <memory>
#include <optional>

namespace parlo::core {

namespace detail {
struct CompiledRegex;
}

enum class RegexOption : unsigned {
    None = 0,
    CaseInsensitive = 1 << 0, // full Unicode case folding
    Multiline = 1 << 1,       // ^ and $ also match at line starts and ends
    DotAll = 1 << 2,          // . also matches line terminators
};
Q_DECLARE_FLAGS(RegexOptions, RegexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(RegexOptions)

// Why a pattern did not compile, as ICU reports it.
struct RegexError {
    QString code;    // ICU error name ("U_REGEX_MISMATCHED_PAREN") or the misuse found
    int line = -1;   // 1-based line of the pattern ICU stopped at, -1 when unknown
    int offset = -1; // UTF-16 offset within that line, -1 when unknown

    QString toString() const;
};

// A half-open UTF-16 range [start, end); start == -1 for a group that took no part.
struct TextRange {
    qsizetype start = -1;
    qsizetype end = -1;

    bool isValid() const { return start >= 0; }
    qsizetype length() const { return isValid() ? end - start : 0; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// One match: group 0 is the whole match, groups 1… the capture groups. Offsets are
// QString indices into the searched text, which the match keeps (shared, no copy).
class RegexMatch {
public:
    RegexMatch(QString subject, QVarLengthArray<TextRange, 4> groups)
        : subject_(std::move(subject)), groups_(std::move(groups))
    {
    }

    qsizetype start(int group = 0) const { return range(group).start; }
    qsizetype end(int group = 0) const { return range(group).end; }
    qsizetype length(int group = 0) const { return range(group).length(); }
    TextRange range(int group = 0) const;
    // Number of capture groups (not counting group 0).
    int groupCount() const { return int(groups_.size()) - 1; }
    bool hasCaptured(int group) const { return range(group).isValid(); }
    // The captured text; a null QString for a group that took no part.
    QString captured(int group = 0) const;
    QStringView capturedView(int group = 0) const;
    // The lowest-numbered capture group that took part, or -1 (tells which branch of
    // an alternation of one group per branch matched).
    int firstCapturedGroup() const;

private:
    QString subject_;
    QVarLengthArray<TextRange, 4> groups_;
};

// An ICU regular expression (ICU syntax and semantics: \p{Katakana} is the Script
// property, \d \s \w \b are Unicode-aware, \uXXXX escapes, look-behind). Compiled
// patterns are cached process-wide by pattern and options (bounded, least recently
// used dropped), so compiling the same pattern again is a hash lookup. All members
// are const and thread-safe; each call uses its own matcher.
//
// Offsets: `from` / `offset` arguments and all reported ranges are UTF-16 offsets into
// the whole text. Searching from an offset keeps the whole text in view: look-behind
// sees what lies before `from`, and ^ matches there only at a real text (or, with
// Multiline, line) start.
class Regex {
public:
    // Never throws. Check `isValid()`: an invalid Regex carries ICU's error and
    // matches nothing.
    static Regex compile(const QString& pattern, RegexOptions options = {});

    // `literal` as a pattern that matches exactly it: every character with a meaning
    // in ICU patterns (all ASCII punctuation and the space) is escaped.
    static QString escape(QStringView literal);
    // `literal` as a replacement template that inserts exactly it ($ and \ escaped).
    static QString escapeReplacement(QStringView literal);

    bool isValid() const;
    explicit operator bool() const { return isValid(); }
    // Set when the pattern did not compile.
    const std::optional<RegexError>& error() const { return error_; }
    QString pattern() const { return pattern_; }
    RegexOptions options() const { return options_; }
    int captureGroupCount() const;

    // The first match starting at or after `from`.
    std::optional<RegexMatch> firstMatch(const QString& text, qsizetype from = 0) const;
    // Every match from `from` on, left to right, without overlap.
    QList<RegexMatch> allMatches(const QString& text, qsizetype from = 0) const;
    bool hasMatch(const QString& text, qsizetype from = 0) const;
    qsizetype countMatches(const QString& text) const;
    // A match that starts exactly at `offset` (the first one the engine finds there),
    // or nothing.
    std::optional<RegexMatch> matchAt(const QString& text, qsizetype offset) const;

    // Every match replaced by `replacement` exactly as it stands ("$1" and "\1" stay).
    QString replaceAllLiteral(const QString& text, const QString& replacement) const;
    // Every match replaced by ICU's expansion of `replacementTemplate`: $n and ${name}
    // insert a group, a backslash takes the next character literally. Nothing when a
    // match meets a malformed template or one naming a group the pattern lacks.
    std::optional<QString> replaceAllTemplate(const QString& text,
                                              const QString& replacementTemplate) const;
    // Every match replaced by what `replacement` returns for it.
    QString replaceAll(const QString& text,
                       const std::function<QString(const RegexMatch&)>& replacement) const;

    // Cache control, mainly for tests and benchmarks.
    static void clearCache();
    static qsizetype cachedPatternCount();

private:
    Regex() = default;

    std::shared_ptr<const detail::CompiledRegex> compiled_;
    std::optional<RegexError> error_;
    QString pattern_;
    RegexOptions options_;
};

} // namespace parlo::core
