/*
 * Checks the settings page's presentation rules without widgets. Each rule takes plain values (a
 * stored flag, the chosen recogniser, a machine profile, the phase, permission flags) and returns
 * a small value that is compared whole. Most tests are tables of cases looped with EXPECT_EQ,
 * streaming some of the case's fields so a failing row can be told apart. Memory sizes are built
 * from GiB so the 12 GB gate can be hit on its exact byte boundary.
 */
#include "ui/settings/SettingsPageRules.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// 1 << 30 bytes; 12 * GiB is the smallest size that passes the gate, and 12 * GiB - 1 the largest
// that does not.
constexpr quint64 GiB = 1ull << 30;

TEST(SettingsPageRules, GatedTogglesNeedWhisperAndTwelveGigabytesAndIdle)
{
    using M = SpeechRecognitionModel;
    // expected is the shown value, then whether the toggle can be changed, as the comment on the
    // fourth row reads.
    struct Case {
        bool stored;
        M model;
        quint64 memory;
        bool idle;
        GatedToggle expected;
    };
    // The rows show how the gate works. Exactly 12 GiB with Whisper while idle gives {false,
    // true}: the gate includes 12 GiB, and the stored false shows. One byte less gives {false,
    // false} even with true stored. Another model, or a busy phase, keeps the stored value but
    // disables the toggle.
    const Case cases[] = {
        {true, M::whisper, 16 * GiB, true, {true, true}},
        {false, M::whisper, 12 * GiB, true, {false, true}},
        {true, M::whisper, 12 * GiB - 1, true, {false, false}}, // below the gate: shown off whatever is stored
        {true, M::apple, 16 * GiB, true, {true, false}}, // the stored value shows, disabled
        {true, M::whisper, 16 * GiB, false, {true, false}},
    };
    for (const Case& c : cases) {
        // The profile's second field is held at 100 * GiB in every row, so only memory, model and
        // phase vary.
        EXPECT_EQ(presentGatedToggle(c.stored, c.model, MachineProfile{c.memory, 100 * GiB}, c.idle), c.expected)
            << c.memory << " " << int(c.model) << " " << c.idle;
    }
}

TEST(SettingsPageRules, RecogniserChoicesOfferWhatThisComputerCanRun)
{
    using M = SpeechRecognitionModel;
    // The note given as the reason an entry cannot be chosen when the system recogniser is
    // missing; an empty reason means the entry can be chosen.
    const QString missing = u"このコンピューターにはシステムの音声認識がありません。"_s;
    struct Case {
        MachineProfile machine;
        std::vector<RecogniserChoice> expected;
    };
    // With a system recogniser, 7 GiB drops Whisper from the list entirely, so only the fast
    // recogniser is offered. Without one, Whisper stays in the list even at 6 GiB, and only at 3
    // GiB does it gain a reason naming the memory. The system entry is then always listed with the
    // missing note.
    const Case cases[] = {
        {{16 * GiB, {}, true}, {{M::apple, {}}, {M::whisper, {}}}},
        {{7 * GiB, {}, true}, {{M::apple, {}}}}, // the fast recogniser stands in
        {{16 * GiB, {}, false}, {{M::apple, missing}, {M::whisper, {}}}},
        {{6 * GiB, {}, false}, {{M::apple, missing}, {M::whisper, {}}}},
        {{3 * GiB, {}, false},
         {{M::apple, missing},
          {M::whisper,
           u"このコンピューターのメモリ（3GB）では「精度重視（Whisper large-v3（省メモリ版））」を使えません。"_s}}},
    };
    // Memory and the flag are streamed with no separator between them, so a failure prints them
    // run together.
    for (const Case& c : cases)
        EXPECT_EQ(recogniserChoices(c.machine), c.expected)
            << c.machine.physicalMemoryBytes << c.machine.hasSystemRecogniser;
}

TEST(SettingsPageRules, PreparationRowFollowsPhaseThenReadiness)
{
    // The preparing phase wins whatever the readiness. Otherwise, not ready shows the button even
    // while recording, and ready shows nothing.
    EXPECT_EQ(preparationRow(VoicePhase::preparing, false), PreparationRow::preparing);
    EXPECT_EQ(preparationRow(VoicePhase::preparing, true), PreparationRow::preparing);
    EXPECT_EQ(preparationRow(VoicePhase::idle, false), PreparationRow::prepareButton);
    EXPECT_EQ(preparationRow(VoicePhase::recording, false), PreparationRow::prepareButton);
    EXPECT_EQ(preparationRow(VoicePhase::idle, true), PreparationRow::nothing);
}

TEST(SettingsPageRules, HelpEndsWithTheModelTextsAndAddsTheFnLinesForTheFnKey)
{
    // An empty last argument, the default offers, leaves every switch's help in: 8 texts, ending
    // with the model's long description and then the shortcut text exactly as passed in.
    const QStringList toggle =
        voiceInputHelpTexts(SpeechRecognitionModel::apple, WhisperModelVariant::largeV3,
                            u"1回押して開始、もう1回押して整文・入力"_s, HotKeyShortcut::controlOptionSpace, {});
    ASSERT_EQ(toggle.size(), 8);
    EXPECT_EQ(toggle.at(6), longDescription(SpeechRecognitionModel::apple, WhisperModelVariant::largeV3));
    EXPECT_EQ(toggle.at(7), u"1回押して開始、もう1回押して整文・入力"_s);

    const QStringList fn =
        voiceInputHelpTexts(SpeechRecognitionModel::whisper, WhisperModelVariant::largeV3Compact947,
                            u"押している間だけ録音、離すと整文して入力"_s, HotKeyShortcut::function, {});
    // The Fn key adds two lines after those, making 10, each checked only by its opening words.
    ASSERT_EQ(fn.size(), 10);
    EXPECT_TRUE(fn.at(8).startsWith(u"Fn / 地球儀 単独で操作します。"_s));
    EXPECT_TRUE(fn.at(9).startsWith(u"デスクトップのキーボード設定で"_s));

    // Without a system recogniser or a GPU their switches' help is left out.
    const QStringList here = voiceInputHelpTexts(SpeechRecognitionModel::whisper, WhisperModelVariant::largeV3,
                                                 u"1回押して開始、もう1回押して整文・入力"_s,
                                                 HotKeyShortcut::controlOptionSpace, {false, false});
    // Both offers false gives 6 texts, two fewer than the 8 above, and no remaining text may
    // mention the streaming-text switch or the GPU.
    ASSERT_EQ(here.size(), 6);
    for (const QString& text : here) {
        EXPECT_FALSE(text.contains(u"話している途中の文字を表示する"_s)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"GPU"_s)) << text.toStdString();
    }
    EXPECT_EQ(reloadCaption({false, false}), u"Whisperの種類を切り替えると、モデルを読み込み直します。"_s);
    // The default offers count as offering the GPU, so only the caption for {false, false} leaves
    // the GPU out.
    EXPECT_EQ(reloadCaption({}), u"Whisperの種類やGPUを切り替えると、モデルを読み込み直します。"_s);
}

// Below 12 GB the note names only what this memory keeps from being chosen.
TEST(SettingsPageRules, MachineSummaryAddsTheTwelveGigabyteNoteBelowTheGate)
{
    // The profile's second field is held at one fixed value in every row of this table.
    const MachineProfile small{8 * GiB, 50'000'000'000ull};
    struct Case {
        VoiceInputOffers offers;
        QString note;
    };
    // The note names just the offered features: both, either one alone, or neither, in which case
    // the note is empty. Each non-empty note starts with a space, because it is appended directly
    // to the summary.
    const Case cases[] = {
        {{true, true},
         u" 「話している途中の文字を表示する」とGPUの利用は、メモリ12GB以上のコンピューターで選べます。"_s},
        {{true, false}, u" 「話している途中の文字を表示する」は、メモリ12GB以上のコンピューターで選べます。"_s},
        {{false, true}, u" GPUの利用は、メモリ12GB以上のコンピューターで選べます。"_s},
        {{false, false}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(machineSummaryText(small, c.offers), small.summary() + c.note) << c.note.toStdString();
    const MachineProfile large{16 * GiB, std::nullopt};
    // At 16 GiB the summary stands alone, even though the default offers hold both features.
    EXPECT_EQ(machineSummaryText(large, {}), large.summary());
    const MachineProfile here{8 * GiB, std::nullopt, false};
    // Here the offers come from voiceInputOffers, with the third profile field false and a message
    // that the GPU is unsupported. With those the summary carries no note, even at 8 GiB.
    EXPECT_EQ(machineSummaryText(
                  here, voiceInputOffers(here, u"このWhisperはGPUに対応していないため、計算はCPUで行います。"_s)),
              u"このコンピューター: メモリ 8GB。精度重視（Whisper）を使えます。"_s);
}

TEST(SettingsPageRules, ContextBlocks)
{
    EXPECT_EQ(contextBlock(VoiceContextMode::off), ContextBlock{u"入力欄や画面は読み取りません。"_s});
    EXPECT_EQ(contextBlock(VoiceContextMode::inputField),
              ContextBlock{u"録音を始めた入力欄から最大500文字を取得します。このコンピューター内で処理し、保存しません。"_s});
    // Window mode has no text of its own; it returns nullopt with the second flag set instead.
    EXPECT_EQ(contextBlock(VoiceContextMode::window), (ContextBlock{std::nullopt, true}));
    EXPECT_EQ(cleanStyleExplanation(true), u"「自然な文章」を端末内AIで整えます。"_s);
}

TEST(SettingsPageRules, PermissionRows)
{
    using K = PermissionKind;
    using B = PermissionButton;
    // Two ready-made action sets: everything with both flags true, and nothing
    // default-constructed.
    const PermissionActions everything{true, true};
    const PermissionActions nothing{};
    struct Case {
        const char* name;
        K kind;
        PermissionFlags flags;
        bool idle;
        PermissionActions actions;
        QString state;
        B button;
        bool enabled;
    };
    // Microphone's button ignores the actions: it is request while undecided, enabled only when
    // idle. Accessibility shows request only when actions allow it, and then enabled even while
    // busy. Screen reading shows request only with actions, enabled only when idle. Anything
    // granted shows no button.
    const Case cases[] = {
        {"microphone undecided: prepare", K::microphone, {}, true, nothing, u"未許可"_s, B::request, true},
        {"microphone undecided while busy", K::microphone, {}, false, nothing, u"未許可"_s, B::request, false},
        {"microphone granted", K::microphone, {.microphone = true}, true, everything, u"許可済み"_s, B::none, true},
        {"accessibility untrusted", K::accessibility, {}, false, everything, u"未許可"_s, B::request, true},
        {"accessibility untrusted, nothing to open", K::accessibility, {}, true, nothing, u"未許可"_s, B::none, true},
        {"accessibility trusted",
         K::accessibility,
         {.accessibility = true},
         true,
         everything,
         u"許可済み"_s,
         B::none,
         true},
        {"screen not allowed", K::screenReading, {}, true, everything, u"未許可"_s, B::request, true},
        {"screen not allowed while busy", K::screenReading, {}, false, everything, u"未許可"_s, B::request, false},
        {"screen: no request on this desktop", K::screenReading, {}, true, nothing, u"未許可"_s, B::none, true},
        {"screen allowed",
         K::screenReading,
         {.screenPermission = true},
         true,
         everything,
         u"許可済み"_s,
         B::none,
         true},
    };
    for (const Case& c : cases) {
        const PermissionRowPresentation row = presentPermissionRow(c.kind, c.flags, c.idle, c.actions);
        EXPECT_EQ(row.stateText, c.state) << c.name;
        // The colour is not listed per row: it is accent exactly when the state reads as granted,
        // and warning otherwise.
        EXPECT_EQ(row.stateColor, c.state == u"許可済み"_s ? PaletteColor::accent : PaletteColor::warning) << c.name;
        EXPECT_EQ(row.button, c.button) << c.name;
        EXPECT_EQ(row.buttonEnabled, c.enabled) << c.name;
    }
}

TEST(SettingsPageRules, PermissionHelpSaysHowThisDesktopGrantsWhatIsMissing)
{
    // "状態を更新" asks the bus again: no restart is needed.
    const QString bus = u"「文字の貼り付け」には、デスクトップのアクセシビリティのバス（AT-SPI）が必要です。"
                        u"デスクトップの設定 › アクセシビリティ で支援技術を有効にするか、GNOME では端末で"
                        u"「gsettings set org.gnome.desktop.interface toolkit-accessibility true」を実行してください。"
                        u"有効にしたら「状態を更新」を押してください。"_s;
    const QString screen = u"画面の読み取りは、画面をヒントに使う場合だけ必要です。"_s;
    const QString notOpened = u"システム設定を開けませんでした。"_s;
    struct Case {
        PermissionFlags flags;
        bool settingsDidNotOpen;
        QString help;
    };
    // The help is the bus text for missing accessibility, followed by the screen text for missing
    // screen permission. The flags in these rows leave the microphone out of the text. The
    // did-not-open note goes in front only while accessibility is still missing; once it is
    // granted the failure is dropped, as the last row shows.
    const Case cases[] = {
        {{}, false, bus + screen},
        {{.accessibility = true}, false, screen},
        {{.screenPermission = true}, false, bus},
        {{.microphone = false, .accessibility = true, .screenPermission = true}, false, {}},
        {{.screenPermission = true}, true, notOpened + bus},
        {{.accessibility = true}, true, screen}, // granted meanwhile: the failure is past
    };
    for (const Case& c : cases)
        EXPECT_EQ(permissionHelp(c.flags, c.settingsDidNotOpen), c.help) << c.help.toStdString();
}

TEST(SettingsPageRules, ScreenReadingLine)
{
    // A granted line carries the checkmark symbol in the accent colour.
    EXPECT_EQ(presentScreenReadingLine(true, true),
              (ScreenReadingLine{u"画面の読み取り：許可済み"_s, Symbol::checkmarkCircleOutline, PaletteColor::accent}));
    // A line that is not granted always shows the explanation, while the request button follows
    // the second argument alone.
    const ScreenReadingLine refused = presentScreenReadingLine(false, false);
    EXPECT_EQ(refused.text, u"画面の読み取り：未許可"_s);
    EXPECT_FALSE(refused.showsRequest);
    EXPECT_TRUE(refused.showsExplanation);
    EXPECT_TRUE(presentScreenReadingLine(false, true).showsRequest);
}

} // namespace
