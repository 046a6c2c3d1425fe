#include "session/SessionFixture.h"
#include "support/QtPrinters.h"
#include "ui/AppModelPanels.h"
#include "ui/CorrectionSuggestionCard.h"
#include "ui/MicrophoneStatusView.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace parlo;
using namespace parlo::ui;

namespace {

struct AppModelPanelsTest : test::SessionFixture, ::testing::Test {
    AppModelPanelsTest() { build(); }
};

TEST_F(AppModelPanelsTest, MicrophoneViewFollowsAndChoosesThroughTheModel)
{
    const MicrophoneDeviceOption usb{.id = 3, .uid = u"usb-1"_qs, .name = u"USBマイク"_qs, .transport = std::nullopt};
    presentMicrophones.insert(usb.uid, MicrophoneDevice{.id = 3, .name = usb.name, .isConnected = true});
    model->inputDevices.set({usb});

    MicrophoneStatusView view(false);
    connectMicrophoneStatus(view, *model);
    EXPECT_EQ(view.snapshot().inputDevices.size(), 1u);
    EXPECT_EQ(view.snapshot().defaultMicrophone, model->defaultMicrophone.get());

    emit view.inputDeviceSelected(usb.uid);
    EXPECT_EQ(model->inputDeviceUID.get(), usb.uid);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.snapshot().inputDeviceUID, usb.uid);
    EXPECT_EQ(view.snapshot().inputDeviceName, u"USBマイク"_qs);

    // The level row reads the model's latest reading while recording.
    model->phase.set(VoicePhase::recording);
    QCoreApplication::processEvents();
    MicrophoneReading reading;
    reading.level = 0.5;
    reading.state = MicrophoneReading::State::receiving;
    model->microphoneReading.setSilently(reading);
    view.refreshLevel();
    EXPECT_EQ(view.snapshot().microphoneReading, reading);
    model->phase.set(VoicePhase::idle);
}

TEST_F(AppModelPanelsTest, ComparisonPanelReadsTheModel)
{
    ModelComparisonRow row;
    row.model = SpeechRecognitionModel::whisper;
    row.text = u"今日は晴れ"_qs;
    model->comparisonRows.set({row});
    model->comparisonNote.set(u"差は1文字です。"_qs);
    model->transcript.set(u"今日は晴れ"_qs);

    ComparisonPanel panel;
    connectComparisonPanel(panel, *model);
    const ComparisonPanelSnapshot shown = comparisonPanelSnapshot(*model);
    EXPECT_EQ(shown.rows, std::vector<ModelComparisonRow>{row});
    EXPECT_EQ(shown.note, u"差は1文字です。"_qs);
    EXPECT_EQ(shown.transcript, u"今日は晴れ"_qs);
}

TEST_F(AppModelPanelsTest, DismissingTheCardAnswersTheSuggestion)
{
    const CorrectionLearner::Suggestion suggestion{u"くらうど"_qs, u"Claude"_qs};
    model->correctionSuggestion.set(suggestion);
    CorrectionSuggestionCard card(suggestion);
    connectCorrectionSuggestionCard(card, *model);

    QTest::mouseClick(card.findChild<QPushButton*>(u"dismissButton"_qs), Qt::LeftButton);
    EXPECT_TRUE(model->answeredCorrections.contains(suggestion));
    EXPECT_FALSE(model->correctionSuggestion.get().has_value());

    // Without a suggestion there is nothing to answer.
    model->answeredCorrections.clear();
    QTest::mouseClick(card.findChild<QPushButton*>(u"dismissButton"_qs), Qt::LeftButton);
    EXPECT_TRUE(model->answeredCorrections.isEmpty());
}

TEST_F(AppModelPanelsTest, DictionaryFormRegistersThroughTheModel)
{
    const DictionaryEntryPopover::AddEntry add = addDictionaryEntryAction(*model);
    EXPECT_EQ(add(u"くらうど"_qs, u"Claude"_qs, true), std::nullopt);
    EXPECT_TRUE(model->dictionary.get().contains(u"Claude"_qs));
    EXPECT_EQ(add(u"x"_qs, u"  "_qs, true), u"正しい表記を入力してください。"_qs);

    model->phase.set(VoicePhase::recording);
    DictionaryEntryPopover popover(u"a"_qs, u"b"_qs, add, [] {});
    connectDictionaryEntryPopover(popover, *model);
    EXPECT_EQ(popover.phase(), VoicePhase::recording);
    model->phase.set(VoicePhase::idle);
    QCoreApplication::processEvents();
    EXPECT_EQ(popover.phase(), VoicePhase::idle);
}

} // namespace
