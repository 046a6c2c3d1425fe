/*
 * Checks the build picker for the Whisper recogniser. presentWhisperBuildPicker maps the chosen
 * build, the recogniser, an idle flag and the machine's memory to a hint, its colour, the enabled
 * state and whether the Apple note shows. WhisperBuildPicker shows that result; a segment click
 * passes the requested build to a callback, and the picker then re-reads its inputs through a
 * getter. A refused request therefore leaves the previous segment shown, and refresh() re-reads
 * after the inputs change.
 */
#include "ui/settings/WhisperBuildPicker.h"
#include "support/QtPrinters.h"
#include "ui/design/StyledLabel.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// One GiB in bytes; the cases are written in multiples of it.
constexpr quint64 gib = 1ull << 30;
const QString slow = u"このコンピューターでは認識に時間がかかる場合があります。省メモリ版のほうが速く動きます。"_s;
const QString lessAccurate = u"省メモリ版は速く動きますが、精度は少し下がります（試験での文字の誤り：通常版2.0%、省メモリ版5.2%）。"_s;

TEST(WhisperBuildPicker, HintsByMemoryAndBuild)
{
    using V = WhisperModelVariant;
    struct Case {
        quint64 memory;
        V build;
        std::optional<QString> hint;
        PaletteColor color;
    };
    // The cases straddle 12 GiB. Exactly 12 GiB with the memory-saving build shows the accuracy
    // note in the secondary colour, and one byte less with the normal build shows the slowness
    // warning. At 16 GiB with the normal build, and at 8 GiB with the memory-saving build, no hint
    // appears.
    const Case cases[] = {
        {16 * gib, V::largeV3, std::nullopt, PaletteColor::secondaryText},
        {12 * gib, V::largeV3Compact947, lessAccurate, PaletteColor::secondaryText},
        {12 * gib - 1, V::largeV3, slow, PaletteColor::warning},
        {8 * gib, V::largeV3Compact947, std::nullopt, PaletteColor::secondaryText},
    };
    for (const Case& c : cases) {
        const auto shown = presentWhisperBuildPicker({c.build, SpeechRecognitionModel::whisper, true, {c.memory, {}}});
        EXPECT_EQ(shown.hint, c.hint) << c.memory;
        EXPECT_EQ(shown.hintColor, c.color) << c.memory;
        // The Apple note appears only when the Apple recogniser is chosen, and none of these cases
        // chooses it.
        EXPECT_FALSE(shown.showsAppleNote);
    }
    // Below 8 GiB without a system recogniser the memory-saving build is all there is:
    // usable, with the warning that it is slow here.
    const auto only =
        presentWhisperBuildPicker({V::largeV3Compact947, SpeechRecognitionModel::whisper, true, {6 * gib, {}, false}});
    // Here the hint is the first sentence of `slow` on its own, in the warning colour.
    EXPECT_EQ(only.hint, u"このコンピューターでは認識に時間がかかる場合があります。"_s);
    EXPECT_EQ(only.hintColor, PaletteColor::warning);
    // With the Apple recogniser chosen and the picker not idle, it is disabled and the note shows,
    // yet the 8 GiB memory still yields the slowness hint for the normal build.
    const auto apple = presentWhisperBuildPicker({V::largeV3, SpeechRecognitionModel::apple, false, {8 * gib, {}}});
    EXPECT_TRUE(apple.showsAppleNote);
    EXPECT_FALSE(apple.enabled);
    EXPECT_EQ(apple.hint, slow);
}

TEST(WhisperBuildPicker, ARefusedChoicePutsThePickerBack)
{
    // The lambdas capture this by reference, so the getter returns its current state and the
    // setter can change it.
    WhisperBuildPickerInputs model{WhisperModelVariant::largeV3, SpeechRecognitionModel::whisper, true, {8 * gib, {}}};
    bool refuse = true;
    QList<WhisperModelVariant> asked;
    // Every request is recorded, but the model's build is only updated once refuse is false.
    WhisperBuildPicker picker([&] { return model; },
                              [&](WhisperModelVariant build) {
                                  asked.append(build);
                                  if (!refuse)
                                      model.build = build;
                              });
    EXPECT_EQ(picker.segment(WhisperModelVariant::largeV3)->text(), u"通常版（3.1GB）"_s);
    EXPECT_EQ(picker.segment(WhisperModelVariant::largeV3Compact947)->text(), u"省メモリ版（1.1GB）"_s);
    // 8 GiB with the normal build gives the slowness warning, as in the table above.
    EXPECT_EQ(picker.hintLabel()->text(), slow);
    EXPECT_EQ(picker.hintLabel()->color(), PaletteColor::warning);

    picker.segment(WhisperModelVariant::largeV3Compact947)->click();
    EXPECT_EQ(asked, QList{WhisperModelVariant::largeV3Compact947});
    // The request was refused, so the picker re-read the model and went back to the normal build.
    EXPECT_EQ(picker.shownBuild(), WhisperModelVariant::largeV3);

    refuse = false;
    picker.segment(WhisperModelVariant::largeV3Compact947)->click();
    EXPECT_EQ(picker.shownBuild(), WhisperModelVariant::largeV3Compact947);
    EXPECT_TRUE(picker.hintLabel()->isHidden()); // the memory-saving build is not slow
}

// With the Apple recogniser chosen and idle false, the segments are disabled while the note and
// hint stay visible.
TEST(WhisperBuildPicker, WhileBusyTheSegmentsAreDisabledAndTheTextsStay)
{
    WhisperBuildPickerInputs model{WhisperModelVariant::largeV3, SpeechRecognitionModel::apple, false, {8 * gib, {}}};
    WhisperBuildPicker picker([&] { return model; }, [](WhisperModelVariant) {});
    EXPECT_FALSE(picker.segment(WhisperModelVariant::largeV3Compact947)->isEnabled());
    EXPECT_FALSE(picker.appleNote()->isHidden());
    EXPECT_FALSE(picker.hintLabel()->isHidden());

    model.idle = true;
    // The picker does not watch the model; refresh() is what makes it re-read idle and enable the
    // segments.
    picker.refresh();
    EXPECT_TRUE(picker.segment(WhisperModelVariant::largeV3Compact947)->isEnabled());
}

} // namespace
