#include "platform/whisper/VulkanDevices.h"

namespace parlo::platform {

// The build without ggml's Vulkan backend: no Vulkan device can be used.
std::vector<VulkanDevice> vulkanDevices()
{
    return {};
}

} // namespace parlo::platform
