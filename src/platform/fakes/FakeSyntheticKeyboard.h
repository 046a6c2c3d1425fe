#pragma once

#include "platform/input/SyntheticKeyboard.h"

#include <QList>

#include <functional>

namespace parlo::platform {

// The keyboard of tests: records every posted stroke; modifiers can be held for a
// number of polls; preparing and posting can be made to fail.
class FakeSyntheticKeyboard final : public SyntheticKeyboard {
public:
    static constexpr PasteChord chord{{KeyStroke{37, true}, KeyStroke{55, true}, KeyStroke{55, false}, KeyStroke{37, false}}};

    bool modifiersHeld() const override;
    std::optional<PasteChord> preparePasteChord() override;
    bool post(const KeyStroke& stroke) override;

    // Modifiers read as held for the next `polls` calls of modifiersHeld (-1: always).
    void holdModifiers(int polls) { heldPolls_ = polls; }
    void setCanPrepare(bool can) { canPrepare_ = can; }
    // Posting fails from the stroke with this index on (counted over all posts).
    void failPostingFrom(int index) { failFrom_ = index; }
    // Runs for every accepted stroke (a test's "application" reacts to Ctrl+V).
    void setOnPost(std::function<void(const KeyStroke&)> onPost) { onPost_ = std::move(onPost); }

    const QList<KeyStroke>& posted() const { return posted_; }
    int modifierPolls() const { return polls_; }

private:
    mutable int heldPolls_ = 0;
    mutable int polls_ = 0;
    bool canPrepare_ = true;
    int failFrom_ = -1;
    int attempts_ = 0;
    QList<KeyStroke> posted_;
    std::function<void(const KeyStroke&)> onPost_;
};

} // namespace parlo::platform
