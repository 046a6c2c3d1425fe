/*
 * Builds Regex on ICU's RegexPattern and RegexMatcher. Compile forms a key from the options and
 * the pattern, looks it up in a process-wide, mutex-guarded least-recently-used cache and compiles
 * only on a miss, storing failures too. Each Regex holds a shared pointer to its entry, so
 * dropping the entry from the cache does not free a pattern still in use. Every query builds its
 * own Matcher, which wraps the text for ICU, searches it and turns group offsets into RegexMatch
 * values. The replace methods walk the matches with findNext and stitch the output together.
 */
#include "core/Regex.h"

#include "core/IcuString.h"
#include "core/Logging.h"

#include <QHash>
#include <QMutex>

#include <unicode/regex.h>

#include <list>
#include <unordered_map>

namespace parlo::core {

namespace detail {

struct CompiledRegex {
    // Exactly one of pattern and error is set after compilePattern.
    std::unique_ptr<icu::RegexPattern> pattern; // null when compiling failed
    std::optional<RegexError> error;
    int groupCount = 0;
};

} // namespace detail

namespace {

using detail::CompiledRegex;

// Once the list holds more than this many entries, the least recently used ones are dropped.
constexpr qsizetype cacheCapacity = 512;

// Least-recently-used cache of compiled patterns (failures included, so a bad
// pattern from data is not recompiled on every call).
class PatternCache {
public:
    std::shared_ptr<const CompiledRegex> find(const QString& key)
    {
        QMutexLocker lock(&mutex_);
        auto it = entries_.find(key);
        if (it == entries_.end())
            return nullptr;
        // Moves the hit to the front, marking it most recently used; splice keeps the iterator
        // stored in the map valid.
        order_.splice(order_.begin(), order_, it->second);
        return it->second->second;
    }

    std::shared_ptr<const CompiledRegex> insert(const QString& key,
                                                std::shared_ptr<const CompiledRegex> value)
    {
        QMutexLocker lock(&mutex_);
        if (auto it = entries_.find(key); it != entries_.end())
            return it->second->second; // another thread compiled it meanwhile
        // The new entry goes to the front. Eviction removes the back, the least recently used
        // entry, from both the map and the list, so they always hold the same keys.
        order_.emplace_front(key, std::move(value));
        entries_.emplace(key, order_.begin());
        while (qsizetype(order_.size()) > cacheCapacity) {
            entries_.erase(order_.back().first);
            order_.pop_back();
        }
        return order_.front().second;
    }

    void clear()
    {
        QMutexLocker lock(&mutex_);
        entries_.clear();
        order_.clear();
    }

    qsizetype size()
    {
        QMutexLocker lock(&mutex_);
        return qsizetype(order_.size());
    }

private:
    using Entry = std::pair<QString, std::shared_ptr<const CompiledRegex>>;
    QMutex mutex_;
    std::list<Entry> order_;
    std::unordered_map<QString, std::list<Entry>::iterator> entries_;
};

PatternCache& cache()
{
    // Constructed on first use and shared by every Regex in the process.
    static PatternCache instance;
    return instance;
}

std::shared_ptr<const CompiledRegex> compilePattern(const QString& pattern, RegexOptions options)
{
    uint32_t flags = 0;
    if (options.testFlag(RegexOption::CaseInsensitive))
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options.testFlag(RegexOption::Multiline))
        flags |= UREGEX_MULTILINE;
    if (options.testFlag(RegexOption::DotAll))
        flags |= UREGEX_DOTALL;

    auto compiled = std::make_shared<CompiledRegex>();
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse{};
    // Preset to -1 so an error that gives no position is reported as unknown.
    parse.line = -1;
    parse.offset = -1;
    compiled->pattern.reset(
        icu::RegexPattern::compile(icu_bridge::alias(pattern), flags, parse, status));
    if (U_FAILURE(status) || !compiled->pattern) {
        compiled->pattern.reset();
        // ICU lines are 1-based, so a value that is not positive is mapped to -1.
        compiled->error = RegexError{QString::fromLatin1(u_errorName(status)),
                                     parse.line > 0 ? parse.line : -1, parse.offset};
    } else {
        // A throwaway matcher is used only to read the group count once. Each Matcher then copies
        // it instead of asking ICU.
        std::unique_ptr<icu::RegexMatcher> probe(compiled->pattern->matcher(status));
        compiled->groupCount = probe ? probe->groupCount() : 0;
    }
    return compiled;
}

// One matcher over one text. The text's characters are wrapped, not copied, so ICU
// offsets are QString indices.
class Matcher {
public:
    // The text is kept as a member so the UText wrapping its characters stays valid for the
    // matcher's lifetime. When opening the text fails, ok_ stays false and every search returns
    // false.
    Matcher(const CompiledRegex& compiled, const QString& text)
        : text_(text), groupCount_(compiled.groupCount)
    {
        UErrorCode status = U_ZERO_ERROR;
        matcher_.reset(compiled.pattern->matcher(status));
        icu_bridge::openText(&utext_, text_, status);
        if (U_SUCCESS(status))
            matcher_->reset(&utext_);
        ok_ = U_SUCCESS(status);
    }

    ~Matcher()
    {
        // The matcher goes first because it still refers to the UText closed next.
        matcher_.reset();
        utext_close(&utext_);
    }

    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;

    bool findFrom(qsizetype from)
    {
        // A start past the end finds nothing, while a negative start is clamped to 0 below.
        if (!ok_ || from > text_.size())
            return false;
        UErrorCode status = U_ZERO_ERROR;
        return check(matcher_->find(qMax<qsizetype>(from, 0), status), status);
    }

    bool findNext()
    {
        if (!ok_)
            return false;
        UErrorCode status = U_ZERO_ERROR;
        return check(matcher_->find(status), status);
    }

    bool lookingAt(qsizetype offset)
    {
        // lookingAt anchors the match at offset instead of searching forward from it.
        if (!ok_ || offset < 0 || offset > text_.size())
            return false;
        UErrorCode status = U_ZERO_ERROR;
        return check(matcher_->lookingAt(offset, status), status);
    }

    RegexMatch current() const
    {
        QVarLengthArray<TextRange, 4> groups;
        groups.reserve(groupCount_ + 1);
        // Fills groups 0 through groupCount. ICU gives start -1 for a group that took no part,
        // which becomes the default TextRange with start -1.
        for (int g = 0; g <= groupCount_; ++g) {
            UErrorCode status = U_ZERO_ERROR;
            const int64_t start = matcher_->start64(g, status);
            const int64_t end = matcher_->end64(g, status);
            if (U_FAILURE(status) || start < 0)
                groups.append(TextRange{});
            else
                groups.append(TextRange{qsizetype(start), qsizetype(end)});
        }
        return RegexMatch(text_, std::move(groups));
    }

    icu::RegexMatcher& icuMatcher() { return *matcher_; }

private:
    bool check(UBool found, UErrorCode status)
    {
        if (U_FAILURE(status)) {
            // Stack or time limits: the search ends here rather than hanging the caller.
            qCWarning(coreLog, "regex search stopped: %s", u_errorName(status));
            ok_ = false;
            return false;
        }
        return found;
    }

    QString text_; // keeps the wrapped characters alive
    int groupCount_;
    std::unique_ptr<icu::RegexMatcher> matcher_;
    UText utext_ = UTEXT_INITIALIZER;
    bool ok_ = false;
};

} // namespace

QString RegexError::toString() const
{
    QString result = code;
    if (line > 0)
        result += QStringLiteral(" at line %1").arg(line);
    if (offset >= 0)
        result += QStringLiteral(" at offset %1").arg(offset);
    return result;
}

TextRange RegexMatch::range(int group) const
{
    // An out-of-range group yields an invalid range, so start() returns -1 and captured() returns
    // a null QString.
    return group >= 0 && group < groups_.size() ? groups_[group] : TextRange{};
}

QString RegexMatch::captured(int group) const
{
    const TextRange r = range(group);
    return r.isValid() ? subject_.sliced(r.start, r.length()) : QString();
}

QStringView RegexMatch::capturedView(int group) const
{
    const TextRange r = range(group);
    return r.isValid() ? QStringView(subject_).sliced(r.start, r.length()) : QStringView();
}

int RegexMatch::firstCapturedGroup() const
{
    // Starts at 1 to skip group 0, the whole match.
    for (int g = 1; g < groups_.size(); ++g) {
        if (groups_[g].isValid())
            return g;
    }
    return -1;
}

Regex Regex::compile(const QString& pattern, RegexOptions options)
{
    Regex regex;
    regex.pattern_ = pattern;
    regex.options_ = options;
    // For example, CaseInsensitive plus Multiline with pattern "a+" gives key "3:a+", so the same
    // pattern under different options is cached separately.
    const QString key = QString::number(options.toInt()) + QChar(u':') + pattern;
    auto compiled = cache().find(key);
    // Two threads can both miss and compile. insert keeps whichever entry arrived first and hands
    // it to both.
    if (!compiled)
        compiled = cache().insert(key, compilePattern(pattern, options));
    regex.error_ = compiled->error;
    regex.compiled_ = std::move(compiled);
    return regex;
}

QString Regex::escape(QStringView literal)
{
    QString result;
    // Reserves for the worst case, where every character gains a backslash.
    result.reserve(literal.size() * 2);
    for (const QChar c : literal) {
        const char16_t u = c.unicode();
        const bool asciiAlnum = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z')
            || (u >= u'a' && u <= u'z');
        // Printable ASCII other than letters and digits gets a backslash, so "a.b" becomes "a\.b".
        // Non-ASCII and control characters pass unchanged.
        if (u >= 0x20 && u < 0x7F && !asciiAlnum)
            result.append(u'\\');
        result.append(c);
    }
    return result;
}

QString Regex::escapeReplacement(QStringView literal)
{
    QString result;
    result.reserve(literal.size() + 8);
    for (const QChar c : literal) {
        // For example, "$5" becomes "\$5", so ICU inserts it literally instead of expanding group
        // 5.
        if (c == u'$' || c == u'\\')
            result.append(u'\\');
        result.append(c);
    }
    return result;
}

bool Regex::isValid() const
{
    // Only compile creates a Regex, so compiled_ is set; a null pattern marks a failed
    // compilation.
    return compiled_ && compiled_->pattern;
}

int Regex::captureGroupCount() const
{
    return isValid() ? compiled_->groupCount : 0;
}

std::optional<RegexMatch> Regex::firstMatch(const QString& text, qsizetype from) const
{
    if (!isValid())
        return std::nullopt;
    Matcher matcher(*compiled_, text);
    if (!matcher.findFrom(from))
        return std::nullopt;
    return matcher.current();
}

QList<RegexMatch> Regex::allMatches(const QString& text, qsizetype from) const
{
    QList<RegexMatch> result;
    if (!isValid())
        return result;
    Matcher matcher(*compiled_, text);
    // findFrom places the first match, and each findNext continues after the previous match.
    for (bool found = matcher.findFrom(from); found; found = matcher.findNext())
        result.append(matcher.current());
    return result;
}

bool Regex::hasMatch(const QString& text, qsizetype from) const
{
    if (!isValid())
        return false;
    Matcher matcher(*compiled_, text);
    return matcher.findFrom(from);
}

qsizetype Regex::countMatches(const QString& text) const
{
    if (!isValid())
        return 0;
    Matcher matcher(*compiled_, text);
    qsizetype count = 0;
    // Always searches from the start of the text.
    for (bool found = matcher.findFrom(0); found; found = matcher.findNext())
        ++count;
    return count;
}

std::optional<RegexMatch> Regex::matchAt(const QString& text, qsizetype offset) const
{
    if (!isValid())
        return std::nullopt;
    Matcher matcher(*compiled_, text);
    if (!matcher.lookingAt(offset))
        return std::nullopt;
    return matcher.current();
}

QString Regex::replaceAllLiteral(const QString& text, const QString& replacement) const
{
    // Returning the string from a callback bypasses ICU's template expansion, so "$1" stays as
    // written.
    return replaceAll(text, [&replacement](const RegexMatch&) { return replacement; });
}

std::optional<QString> Regex::replaceAllTemplate(const QString& text,
                                                 const QString& replacementTemplate) const
{
    // An invalid pattern or a text without matches returns the text itself, never nullopt.
    if (!isValid())
        return text;
    Matcher matcher(*compiled_, text);
    if (!matcher.findFrom(0))
        return text;
    const icu::UnicodeString templ = icu_bridge::alias(replacementTemplate);
    icu::UnicodeString result;
    UErrorCode status = U_ZERO_ERROR;
    do {
        // Appends the text between the previous match and this one, then this match's expansion of
        // the template. The first failure discards all partial output.
        matcher.icuMatcher().appendReplacement(result, templ, status);
        if (U_FAILURE(status))
            return std::nullopt;
    } while (matcher.findNext());
    // Appends whatever follows the last match.
    matcher.icuMatcher().appendTail(result);
    return icu_bridge::toQString(result);
}

QString Regex::replaceAll(const QString& text,
                          const std::function<QString(const RegexMatch&)>& replacement) const
{
    if (!isValid())
        return text;
    Matcher matcher(*compiled_, text);
    if (!matcher.findFrom(0))
        return text;
    QString result;
    result.reserve(text.size());
    // Index up to which text has been copied into result. For example, "a1b22" with pattern \d+
    // and a callback returning "#" copies "a" and "#", moves to 2, copies "b" and "#", moves to 5,
    // then appends the empty tail, giving "a#b#".
    qsizetype copied = 0;
    do {
        const RegexMatch match = matcher.current();
        // Copies the unmatched text between the previous match end and this match start.
        result.append(QStringView(text).sliced(copied, match.start() - copied));
        result.append(replacement(match));
        copied = match.end();
    } while (matcher.findNext());
    result.append(QStringView(text).sliced(copied));
    return result;
}

void Regex::clearCache()
{
    cache().clear();
}

qsizetype Regex::cachedPatternCount()
{
    return cache().size();
}

} // namespace parlo::core
