#include "support/QtPrinters.h"

#include "app/Services.h"
#include "platform/fakes/FakeLanguageModel.h"
#include "support/Async.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

using namespace parlo;
using parlo::platform::FakeLanguageModel;

namespace {

const QString spoken = u"明日の会議は10時からです資料を準備してください"_s;

platform::AppPaths pathsIn(const QTemporaryDir& folder)
{
    return {folder.filePath(u"data"_s), folder.filePath(u"config"_s)};
}

// The application's own composition leaves no desktop closure of the model unset (the
// model would refuse to start).
TEST(Services, TheApplicationsGraphSetsEveryDesktopClosure)
{
    QTemporaryDir folder;
    app::Services services{pathsIn(folder)};
    EXPECT_EQ(services.model().desktop.unset(), QStringList());
    // An empty desktop names every closure once, all but the optional one; the struct holds
    // only closures, so its size says how many it has.
    QStringList names = AppModelPlatform().unset();
    EXPECT_EQ(names.removeDuplicates(), 0) << names.join(u", "_s).toStdString();
    EXPECT_EQ(std::size_t(names.size()) + 1, sizeof(AppModelPlatform) / sizeof(std::function<void()>));
}

TEST(Services, TheModelWorksOverTheGraphItWasBuiltWith)
{
    QTemporaryDir folder;
    auto model = std::make_shared<FakeLanguageModel>();
    model->queue(FakeLanguageModel::Response::answer(u"明日の会議は10時からです。資料を準備してください。"_s));
    app::Services withFake{pathsIn(folder), model};
    EXPECT_FALSE(withFake.hadPriorSettings());
    EXPECT_TRUE(withFake.model().aiAvailable.get());
    const PolishResult polished = test::run(withFake.polisher().polish(spoken, PolishStyle::email, {}, true));
    EXPECT_TRUE(polished.usedAI);
    EXPECT_EQ(model->requests().size(), 1u);

    // Settings written through the model land in the settings file of these paths.
    withFake.model().autoPaste.set(false);
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(u"config/settings.json"_s)));

    // Another graph shares nothing with the first, and sees the settings left behind.
    app::Services onThisSystem{pathsIn(folder)};
    EXPECT_TRUE(onThisSystem.hadPriorSettings());
    EXPECT_FALSE(onThisSystem.model().autoPaste.get());
    EXPECT_FALSE(onThisSystem.model().aiAvailable.get());
    EXPECT_EQ(onThisSystem.polisher().availabilityStatus(), u"端末内AIを利用できません。簡易整形を使います"_s);
    EXPECT_FALSE(test::run(onThisSystem.polisher().polish(spoken, PolishStyle::email, {}, true)).usedAI);
    const LocalTranslationResult translated = test::run(onThisSystem.translator().translateEnglishToJapanese("Hello."));
    ASSERT_FALSE(translated);
    EXPECT_EQ(translated.error().error(), LocalTranslationError::unsupportedLanguages);
    EXPECT_EQ(model->requests().size(), 1u);

    // This system has no speech recogniser and this whisper.cpp no GPU: Whisper is the
    // recogniser, the GPU switch says why it cannot apply.
    AppModel& settings = onThisSystem.model();
    EXPECT_FALSE(settings.machine().hasSystemRecogniser);
    EXPECT_EQ(settings.recognitionModel.get(), SpeechRecognitionModel::whisper);
    EXPECT_FALSE(settings.comparisonEnabled());
    ASSERT_TRUE(test::runUntil([&] {
        return settings.whisperGPUUnavailable.get() != std::optional<QString>(u"GPUを使えるか確認しています…"_s);
    }));
    EXPECT_TRUE(settings.whisperGPUUnavailable.get().has_value());
}

} // namespace
