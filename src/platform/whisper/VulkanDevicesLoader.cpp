/*
 * Lists the machine's Vulkan physical devices in the loader's order by creating a short-lived
 * Vulkan 1.0 instance and reading each device's name and whether it is of the CPU type. The
 * instance is destroyed before returning, and a failure yields an empty list.
 */
#include "platform/whisper/VulkanDevices.h"

#include "platform/system/Logging.h"

#include <vulkan/vulkan.h>

namespace parlo::platform {

// The build with ggml's Vulkan backend: asks the Vulkan loader.
std::vector<VulkanDevice> vulkanDevices()
{
    VkApplicationInfo application{};
    application.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    application.pApplicationName = "Parlo";
    application.apiVersion = VK_API_VERSION_1_0;
    VkInstanceCreateInfo creation{};
    creation.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    creation.pApplicationInfo = &application;
    VkInstance instance = VK_NULL_HANDLE;
    // A failed instance creation is only logged at debug level; the empty list stands for it.
    if (const VkResult result = vkCreateInstance(&creation, nullptr, &instance); result != VK_SUCCESS) {
        qCDebug(whisperLog) << "no Vulkan instance:" << int(result);
        return {};
    }
    std::vector<VulkanDevice> devices;
    uint32_t count = 0;
    // Two-call enumeration: first the count, then the handles; a count of zero skips the second
    // call.
    if (vkEnumeratePhysicalDevices(instance, &count, nullptr) == VK_SUCCESS && count > 0) {
        std::vector<VkPhysicalDevice> physical(count);
        // VK_INCOMPLETE is positive and passes this check with count lowered to what was written;
        // the resize drops the unfilled slots.
        if (vkEnumeratePhysicalDevices(instance, &count, physical.data()) >= VK_SUCCESS) {
            physical.resize(count);
            for (VkPhysicalDevice device : physical) {
                VkPhysicalDeviceProperties properties{};
                vkGetPhysicalDeviceProperties(device, &properties);
                devices.push_back({QString::fromUtf8(properties.deviceName),
                                   properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU});
            }
        }
    }
    vkDestroyInstance(instance, nullptr);
    return devices;
}

} // namespace parlo::platform
