/*
 * Test keyboard whose modifier polls, chord preparation and stroke posting are driven by fields
 * the test sets.
 */
#include "platform/fakes/FakeSyntheticKeyboard.h"

namespace parlo::platform {

bool FakeSyntheticKeyboard::modifiersHeld() const
{
    ++polls_;
    // A negative count holds the modifiers forever; a positive one is used up one poll at a time.
    if (heldPolls_ < 0)
        return true;
    if (heldPolls_ > 0) {
        --heldPolls_;
        return true;
    }
    return false;
}

std::optional<PasteChord> FakeSyntheticKeyboard::preparePasteChord()
{
    if (!canPrepare_)
        return std::nullopt;
    return chord;
}

bool FakeSyntheticKeyboard::post(const KeyStroke& stroke)
{
    // Failed attempts are counted too, so failPostingFrom(2) lets strokes 0 and 1 through and
    // refuses every later one.
    const int index = attempts_++;
    if (failFrom_ >= 0 && index >= failFrom_)
        return false;
    posted_.append(stroke);
    if (onPost_)
        onPost_(stroke);
    return true;
}

} // namespace parlo::platform
