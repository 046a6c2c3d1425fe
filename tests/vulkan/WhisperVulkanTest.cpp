// Each test chooses the Vulkan devices ggml sees (GGML_VK_VISIBLE_DEVICES) before ggml
// first lists them, which it does once per process: ctest runs every test on its own.
#include "platform/whisper/LinuxWhisperInference.h"
#include "platform/whisper/VulkanDevices.h"
#include "platform/whisper/WhisperGPUDevices.h"
#include "recognition/whisper/WhisperInferenceBackend.h"
#include "support/Async.h"
#include "support/ServedWhisperModel.h"
#include "support/TinyWhisperModel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace Qt::StringLiterals;

namespace parlo::platform {

// Placements read in failures as their device and notice.
inline void PrintTo(const WhisperPlacement& placement, std::ostream* out)
{
    *out << "{gpu: " << placement.gpu.value_or(u"none"_s).toStdString()
         << ", notice: " << placement.notice.value_or(u"none"_s).toStdString() << '}';
}

} // namespace parlo::platform

namespace parlo {
namespace {

using platform::LinuxWhisperInference;
using platform::WhisperComputeUnits;
using platform::WhisperPlacement;

const QString script = u"東京本社会議室予約確認"_s;
const QString noGPU = u"Whisperが使えるGPUが見つからないため、計算はCPUで行います。"_s;

// Mesa's lavapipe, the Vulkan device of the processor type.
std::optional<platform::VulkanDevice> lavapipe(int& index)
{
    const std::vector<platform::VulkanDevice> devices = platform::vulkanDevices();
    for (index = 0; index < int(devices.size()); ++index)
        if (devices[std::size_t(index)].processorType)
            return devices[std::size_t(index)];
    return std::nullopt;
}

// Makes lavapipe the one device ggml lists; its name. Two threads of its own: the suites
// run side by side and lavapipe's threads would otherwise wait on every core.
QString chooseLavapipe()
{
    qputenv("LP_NUM_THREADS", "2");
    int index = 0;
    const auto device = lavapipe(index);
    if (!device)
        return {};
    qputenv("GGML_VK_VISIBLE_DEVICES", QByteArray::number(index));
    return device->name;
}

std::vector<float> tone(double seconds)
{
    std::vector<float> samples(std::size_t(seconds * 16000));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(0.3 * std::sin(double(i) * 0.05) + 0.05 * std::sin(double(i) * 0.71));
    return samples;
}

class WhisperVulkan : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::TinyWhisperModel scripted;
        scripted.script = script;
        ASSERT_TRUE(scripted.write(folder.filePath(u"ggml-scripted.bin"_s)));
    }

    // Loads the scripted model, on the GPU where `gpu`.
    auto load(LinuxWhisperInference& engine, bool gpu)
    {
        platform::WhisperEngineConfiguration configuration;
        configuration.modelFolder = folder.path();
        configuration.modelName = u"ggml-scripted.bin"_s;
        const auto units = gpu ? WhisperComputeUnits::cpuAndGPU : WhisperComputeUnits::cpuAndNeuralEngine;
        configuration.melCompute = configuration.audioEncoderCompute = configuration.textDecoderCompute = units;
        return engine.load(configuration);
    }

    // The text of two seconds of a tone, or why there is none.
    static QString decode(platform::WhisperModelInstance& model)
    {
        platform::WhisperDecodingOptions options;
        options.language = u"ja"_s;
        options.skipSpecialTokens = true;
        const auto decoded = model.transcribe(tone(2), options, {});
        if (!decoded)
            return u"decode failed: "_s + decoded.error().description;
        return decoded->front().text;
    }

    std::pair<WhisperPlacement, QString> loadAndDecode(LinuxWhisperInference& engine, bool gpu)
    {
        auto model = load(engine, gpu);
        if (!model)
            return {{}, u"load failed: "_s + model.error().description};
        return {(*model)->placement(), decode(**model)};
    }

    QTemporaryDir folder;
};

TEST_F(WhisperVulkan, TheScriptedSentenceReadsTheSameOnTheVulkanDeviceAsOnTheProcessor)
{
    const QString name = chooseLavapipe();
    ASSERT_FALSE(name.isEmpty()) << "no Vulkan device of the processor type: install mesa-vulkan-drivers";
    LinuxWhisperInference engine(2, true);
    EXPECT_EQ(engine.gpuUnavailableReason(), std::nullopt);

    const auto [onGPU, gpuText] = loadAndDecode(engine, true);
    EXPECT_EQ(onGPU, (WhisperPlacement{name, std::nullopt}));
    EXPECT_EQ(gpuText, script);
    const auto [onProcessor, processorText] = loadAndDecode(engine, false);
    EXPECT_EQ(onProcessor, WhisperPlacement{});
    EXPECT_EQ(processorText, script);
}

// Users never choose lavapipe, even where it is listed: it is slower than the processor.
TEST_F(WhisperVulkan, AGPUEmulatedOnTheProcessorIsNeverOffered)
{
    ASSERT_FALSE(chooseLavapipe().isEmpty()) << "no Vulkan device of the processor type: install mesa-vulkan-drivers";
    LinuxWhisperInference engine(2);
    EXPECT_EQ(engine.gpuUnavailableReason(), noGPU);
    const auto backends = platform::whisperBackendDevices();
    EXPECT_TRUE(std::find(backends.begin(), backends.end(), platform::WhisperBackendDevices{u"Vulkan"_s, 0, 0, 1})
                != backends.end());

    const auto [placement, text] = loadAndDecode(engine, true);
    EXPECT_EQ(placement, (WhisperPlacement{std::nullopt, u"Whisperが使えるGPUが見つからないため、CPUで計算します。"_s}));
    EXPECT_EQ(text, script);
}

TEST_F(WhisperVulkan, WithoutAVulkanDeviceTheSwitchIsUnavailableAndTakesDecodeOnTheProcessor)
{
    qputenv("GGML_VK_VISIBLE_DEVICES", "");
    LinuxWhisperInference engine(2, true);
    EXPECT_EQ(engine.gpuUnavailableReason(), noGPU);
    const auto [placement, text] = loadAndDecode(engine, true);
    EXPECT_EQ(placement, (WhisperPlacement{std::nullopt, u"Whisperが使えるGPUが見つからないため、CPUで計算します。"_s}));
    EXPECT_EQ(text, script);
}

// A device whose buffers cannot hold the model's tensors stands for a GPU with too little
// memory or a failing driver.
TEST_F(WhisperVulkan, AModelThatDoesNotLoadOntoTheGPUIsLoadedOntoTheProcessor)
{
    ASSERT_FALSE(chooseLavapipe().isEmpty()) << "no Vulkan device of the processor type: install mesa-vulkan-drivers";
    qputenv("GGML_VK_FORCE_MAX_ALLOCATION_SIZE", "4096");
    qputenv("GGML_VK_FORCE_MAX_BUFFER_SIZE", "4096");
    LinuxWhisperInference engine(2, true);
    EXPECT_EQ(engine.gpuUnavailableReason(), std::nullopt);
    const auto [placement, text] = loadAndDecode(engine, true);
    EXPECT_EQ(placement, (WhisperPlacement{std::nullopt, u"WhisperをGPUに読み込めなかったため、CPUで計算します。"_s}));
    EXPECT_EQ(text, script);
}

// A GPU whose memory another program takes once the model is loaded: ggml's Vulkan backend
// allocates its scratch buffers at the first computation, so the decode fails (the suite's
// Vulkan layer refuses every allocation while PARLO_VULKAN_OUT_OF_MEMORY is set), and the
// next load of the model goes to the processor.
TEST_F(WhisperVulkan, ADecodeThatFailsOnTheGPUSendsTheNextLoadToTheProcessor)
{
    qputenv("VK_ADD_LAYER_PATH", PARLO_VULKAN_TEST_LAYER_PATH);
    qputenv("VK_INSTANCE_LAYERS", "VK_LAYER_PARLO_out_of_memory");
    const QString name = chooseLavapipe();
    ASSERT_FALSE(name.isEmpty()) << "no Vulkan device of the processor type: install mesa-vulkan-drivers";
    LinuxWhisperInference engine(2, true);
    {
        const auto model = load(engine, true);
        ASSERT_TRUE(model.hasValue()) << model.error().description.toStdString();
        ASSERT_EQ((*model)->placement(), (WhisperPlacement{name, std::nullopt}));
        qputenv("PARLO_VULKAN_OUT_OF_MEMORY", "1");
        const QString decoded = decode(**model);
        EXPECT_TRUE(decoded.startsWith(u"decode failed: "_s)) << decoded.toStdString();
        qunsetenv("PARLO_VULKAN_OUT_OF_MEMORY");
    }

    const auto [placement, text] = loadAndDecode(engine, true);
    EXPECT_EQ(placement, (WhisperPlacement{std::nullopt, u"GPUでの計算に失敗したため、WhisperはCPUで計算します。"_s}));
    EXPECT_EQ(text, script);
}

// The switch on and off: each change unloads the model, and the next preparation loads
// it onto the device and back.
TEST(WhisperVulkanBackend, TheSwitchReloadsOntoTheDeviceAndBack)
{
    const QString name = chooseLavapipe();
    ASSERT_FALSE(name.isEmpty()) << "no Vulkan device of the processor type: install mesa-vulkan-drivers";
    test::ServedWhisperModel served(test::TinyWhisperModel().bytes());
    QTemporaryDir home;
    const WhisperInferenceBackend::Sources sources =
        served.sources([&](WhisperModelVariant) { return home.filePath(u"Whisper-tiny"_s); }, u"tiny"_s);
    auto backend = std::make_shared<WhisperInferenceBackend>(
        WhisperModelVariant::largeV3, std::make_shared<LinuxWhisperInference>(2, true), sources);

    QStringList statuses;
    const auto prepare = [&] {
        statuses.clear();
        const auto prepared = test::run(backend->prepare([&](const QString& text) { statuses.append(text); }, {}), 120000);
        EXPECT_TRUE(prepared.hasValue()) << statuses.join(u" / "_s).toStdString();
    };
    EXPECT_FALSE(backend->setUsesGPU(true)) << "nothing loaded yet";
    prepare();
    EXPECT_EQ(backend->placement(), (WhisperPlacement{name, std::nullopt}));
    EXPECT_EQ(statuses.last(), u"Whisper large-v3の準備ができました"_s);

    EXPECT_TRUE(backend->setUsesGPU(false));
    EXPECT_FALSE(backend->hasModel());
    prepare();
    EXPECT_EQ(backend->placement(), WhisperPlacement{});

    EXPECT_TRUE(backend->setUsesGPU(true));
    prepare();
    EXPECT_EQ(backend->placement(), (WhisperPlacement{name, std::nullopt}));
}

} // namespace
} // namespace parlo
