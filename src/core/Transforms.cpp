/*
 * Builds ICU transliterators on demand and keeps one prototype per distinct id, direction and
 * filter in a process-wide registry, so repeated requests share it. `create` checks the registry
 * under its mutex and, on a miss, builds the transliterator, attaches a frozen filter set and
 * stores the result. On failure the prototype stays null, `error_` explains why and nothing is
 * cached, so a later call tries again. `apply` never runs a prototype directly: each thread clones
 * it once and reuses that clone. The named factories keep their Transform in function statics.
 */
#include "core/Transforms.h"

#include "core/IcuString.h"

#include <QHash>
#include <QMutex>

#include <unicode/translit.h>
#include <unicode/uniset.h>

#include <unordered_map>

namespace parlo::core {

namespace detail {

// The process-wide instance. Transliterators are not safe for concurrent use, so
// threads work on clones; the mutex guards cloning. Prototypes live for the rest of
// the process (their number is bounded by the distinct transforms the program names).
struct TransformPrototype {
    std::unique_ptr<icu::Transliterator> transliterator;
    mutable QMutex mutex;
};

} // namespace detail

namespace {

// The mutex is held for the whole of `create`, so two threads asking for the same key build it
// only once.
struct Registry {
    QMutex mutex;
    QHash<QString, std::shared_ptr<const detail::TransformPrototype>> prototypes;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

QString icuError(UErrorCode status, const UParseError& parse)
{
    QString message = QString::fromLatin1(u_errorName(status));
    // Parse positions start out as -1, so the offset is added only when ICU reported one.
    if (parse.offset >= 0)
        message += QStringLiteral(" at offset %1").arg(parse.offset);
    return message;
}

icu::Transliterator& threadInstance(const detail::TransformPrototype& prototype)
{
    // Keyed by prototype address; after the first call on a thread no lock is taken.
    thread_local std::unordered_map<const detail::TransformPrototype*,
                                    std::unique_ptr<icu::Transliterator>>
        clones;
    auto& clone = clones[&prototype];
    if (!clone) {
        // Cloning reads the shared prototype, so clones from different threads are serialised.
        QMutexLocker lock(&prototype.mutex);
        clone.reset(prototype.transliterator->clone());
    }
    return *clone;
}

} // namespace

Transform Transform::create(const QString& id, Direction direction, const QString& filter)
{
    Transform result;
    result.id_ = id;
    result.direction_ = direction;
    // NUL separators keep the fields apart, e.g. Latin-Katakana reversed with no filter gives
    // "Latin-Katakana\0" "1\0".
    const QString key = id + QChar(u'\0') + QString::number(int(direction)) + QChar(u'\0') + filter;

    auto& reg = registry();
    QMutexLocker lock(&reg.mutex);
    if (auto it = reg.prototypes.constFind(key); it != reg.prototypes.cend()) {
        result.prototype_ = *it;
        return result;
    }

    UErrorCode status = U_ZERO_ERROR;
    UParseError parse{};
    // -1 means "no position" unless ICU overwrites it.
    parse.offset = -1;
    std::unique_ptr<icu::Transliterator> transliterator(icu::Transliterator::createInstance(
        icu_bridge::copy(id),
        direction == Direction::Forward ? UTRANS_FORWARD : UTRANS_REVERSE, parse, status));
    if (U_FAILURE(status) || !transliterator) {
        result.error_ = QStringLiteral("transform \"%1\": %2").arg(id, icuError(status, parse));
        return result;
    }
    if (!filter.isEmpty()) {
        auto set = std::make_unique<icu::UnicodeSet>(icu_bridge::copy(filter), status);
        if (U_FAILURE(status)) {
            result.error_ =
                QStringLiteral("transform filter \"%1\": %2").arg(filter, QString::fromLatin1(u_errorName(status)));
            return result;
        }
        // The frozen set is then owned by the transliterator through `adoptFilter`.
        set->freeze();
        transliterator->adoptFilter(set.release());
    }
    auto prototype = std::make_shared<detail::TransformPrototype>();
    prototype->transliterator = std::move(transliterator);
    reg.prototypes.insert(key, prototype);
    result.prototype_ = std::move(prototype);
    return result;
}

Transform Transform::filtered(const QString& filter) const
{
    // Returned as is, so the original error is kept.
    if (!isValid())
        return *this;
    return create(id_, direction_, filter);
}

QString Transform::apply(const QString& text) const
{
    if (!prototype_ || text.isEmpty())
        return text;
    // `transliterate` edits the buffer in place.
    icu::UnicodeString buffer = icu_bridge::copy(text);
    threadInstance(*prototype_).transliterate(buffer);
    return icu_bridge::toQString(buffer);
}

Transform Transform::fullwidthToHalfwidth()
{
    // Built on the first call; later calls copy a handle sharing the same prototype.
    static const Transform transform = create(QStringLiteral("Fullwidth-Halfwidth"));
    return transform;
}

Transform Transform::halfwidthToFullwidth()
{
    static const Transform transform = create(QStringLiteral("Halfwidth-Fullwidth"));
    return transform;
}

Transform Transform::hiraganaToKatakana()
{
    static const Transform transform = create(QStringLiteral("Hiragana-Katakana"));
    return transform;
}

Transform Transform::latinToKatakana()
{
    static const Transform transform = create(QStringLiteral("Latin-Katakana"));
    return transform;
}

Transform Transform::katakanaToLatin()
{
    // The direction differs from `latinToKatakana`, so this gets its own registry key and
    // prototype.
    static const Transform transform =
        create(QStringLiteral("Latin-Katakana"), Direction::Reverse);
    return transform;
}

} // namespace parlo::core
