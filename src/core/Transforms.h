#pragma once

#include <QString>

#include <memory>

namespace parlo::core {

namespace detail {
struct TransformPrototype;
}

// An ICU transliterator, created once per process for each (id, direction, filter)
// and applied through a per-thread clone, so `apply` is thread-safe and cheap after
// the first use on a thread. Copies share the cached instance.
//
// A filter (a UnicodeSet pattern such as "[Ａ-Ｚａ-ｚ０-９]") restricts one
// transliterator to the characters it matches. Build each filtered transform as its
// own instance: a filter in front of a compound ID has been seen to apply to the
// whole chain, not only to its first element.
class Transform {
public:
    enum class Direction { Forward, Reverse };

    // "Fullwidth-Halfwidth": full-width ASCII and U+3000 to ASCII, and also katakana
    // and the Japanese marks 、。「」 to their half-width forms (カ → ｶ, ガ → ｶﾞ).
    static Transform fullwidthToHalfwidth();
    // "Halfwidth-Fullwidth": ASCII to full-width, half-width katakana to full-width
    // (ｶﾞ → ガ).
    static Transform halfwidthToFullwidth();
    // "Hiragana-Katakana".
    static Transform hiraganaToKatakana();
    // "Latin-Katakana" (github → ギテヘゥブ; a rough spelling-based rendering).
    static Transform latinToKatakana();
    // "Latin-Katakana" run in reverse, the romanisation of katakana: ギットハブ →
    // gittohabu, クロード → kurōdo, チーム → chīmu, ウィンドウ → u~indou.
    static Transform katakanaToLatin();

    // Any ICU transliterator ID (compound IDs such as "NFKC; Hiragana-Katakana"
    // allowed). An unknown ID or a bad filter gives an invalid transform whose
    // `error` says why.
    static Transform create(const QString& id, Direction direction = Direction::Forward,
                            const QString& filter = {});

    // This transliterator restricted to `filter`, as a separate cached instance.
    Transform filtered(const QString& filter) const;

    bool isValid() const { return static_cast<bool>(prototype_); }
    explicit operator bool() const { return isValid(); }
    // Empty when valid; otherwise the ICU error and what was asked for.
    QString error() const { return error_; }

    // The transformed text; an invalid transform returns `text` unchanged.
    QString apply(const QString& text) const;

private:
    Transform() = default;

    std::shared_ptr<const detail::TransformPrototype> prototype_;
    QString id_;
    Direction direction_ = Direction::Forward;
    QString error_;
};

} // namespace parlo::core
