#pragma once

#include <QString>

#include <vector>

namespace parlo::platform {

// A device of the Vulkan driver, as the Vulkan loader lists it.
struct VulkanDevice {
    QString name; // the driver's name for it, as ggml describes its devices
    // A device of the processor type: a GPU emulated on the processor (Mesa's lavapipe,
    // llvmpipe). Slower than the processor backend, so never offered as a GPU.
    bool processorType = false;

    bool operator==(const VulkanDevice&) const = default;
};

// The loader's devices in its order (the order GGML_VK_VISIBLE_DEVICES counts in); none
// where the build has no Vulkan backend or the machine no Vulkan driver. Loads the drivers:
// call it off the main thread.
std::vector<VulkanDevice> vulkanDevices();

} // namespace parlo::platform
