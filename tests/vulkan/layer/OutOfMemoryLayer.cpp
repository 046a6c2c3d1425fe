// A Vulkan layer for the tests, between ggml and the driver: while the environment has
// PARLO_VULKAN_OUT_OF_MEMORY, every device memory allocation fails as on a GPU whose
// memory another program has taken; otherwise it passes every call on.
//
// The exported entry points only forward to the functions below: the layer's own
// references to a vk* name would resolve to the Vulkan loader's, which the process has
// loaded before it.
#include <vulkan/vk_layer.h>
#include <vulkan/vulkan.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace {

std::mutex mutex;
// By the dispatch key of the instance or device (its first pointer, shared by the
// handles the loader hands out for it).
std::map<void*, PFN_vkGetInstanceProcAddr> nextInstanceProcs;
std::map<void*, PFN_vkGetDeviceProcAddr> nextDeviceProcs;
std::map<void*, PFN_vkAllocateMemory> nextAllocations;

void* dispatchKey(const void* handle)
{
    return *static_cast<void* const*>(handle);
}

// The loader's link for this layer in a create call's chain, of `Info` (the instance's or
// the device's) found by its structure type.
template<typename Info>
Info* layerLink(const void* next, VkStructureType type)
{
    auto* info = static_cast<Info*>(const_cast<void*>(next));
    while (info && !(info->sType == type && info->function == VK_LAYER_LINK_INFO))
        info = static_cast<Info*>(const_cast<void*>(info->pNext));
    return info;
}

VKAPI_ATTR VkResult VKAPI_CALL createInstance(const VkInstanceCreateInfo* info, const VkAllocationCallbacks* allocator,
                                              VkInstance* instance)
{
    auto* link = layerLink<VkLayerInstanceCreateInfo>(info->pNext, VK_STRUCTURE_TYPE_LOADER_INSTANCE_CREATE_INFO);
    if (!link)
        return VK_ERROR_INITIALIZATION_FAILED;
    const PFN_vkGetInstanceProcAddr next = link->u.pLayerInfo->pfnNextGetInstanceProcAddr;
    link->u.pLayerInfo = link->u.pLayerInfo->pNext; // the next layer's link
    const auto create = reinterpret_cast<PFN_vkCreateInstance>(next(VK_NULL_HANDLE, "vkCreateInstance"));
    const VkResult result = create(info, allocator, instance);
    if (result == VK_SUCCESS) {
        std::lock_guard lock(mutex);
        nextInstanceProcs[dispatchKey(*instance)] = next;
    }
    return result;
}

VKAPI_ATTR VkResult VKAPI_CALL createDevice(VkPhysicalDevice physicalDevice, const VkDeviceCreateInfo* info,
                                            const VkAllocationCallbacks* allocator, VkDevice* device)
{
    auto* link = layerLink<VkLayerDeviceCreateInfo>(info->pNext, VK_STRUCTURE_TYPE_LOADER_DEVICE_CREATE_INFO);
    if (!link)
        return VK_ERROR_INITIALIZATION_FAILED;
    const PFN_vkGetInstanceProcAddr nextInstanceProc = link->u.pLayerInfo->pfnNextGetInstanceProcAddr;
    const PFN_vkGetDeviceProcAddr next = link->u.pLayerInfo->pfnNextGetDeviceProcAddr;
    link->u.pLayerInfo = link->u.pLayerInfo->pNext;
    const auto create = reinterpret_cast<PFN_vkCreateDevice>(nextInstanceProc(VK_NULL_HANDLE, "vkCreateDevice"));
    const VkResult result = create(physicalDevice, info, allocator, device);
    if (result == VK_SUCCESS) {
        std::lock_guard lock(mutex);
        nextDeviceProcs[dispatchKey(*device)] = next;
        nextAllocations[dispatchKey(*device)] =
            reinterpret_cast<PFN_vkAllocateMemory>(next(*device, "vkAllocateMemory"));
    }
    return result;
}

VKAPI_ATTR VkResult VKAPI_CALL allocateMemory(VkDevice device, const VkMemoryAllocateInfo* info,
                                              const VkAllocationCallbacks* allocator, VkDeviceMemory* memory)
{
    if (std::getenv("PARLO_VULKAN_OUT_OF_MEMORY"))
        return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    PFN_vkAllocateMemory next = nullptr;
    {
        std::lock_guard lock(mutex);
        next = nextAllocations[dispatchKey(device)];
    }
    return next(device, info, allocator, memory);
}

// This layer's own functions, or none.
PFN_vkVoidFunction ownProc(const char* name);

VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL instanceProc(VkInstance instance, const char* name)
{
    if (const PFN_vkVoidFunction own = ownProc(name))
        return own;
    if (!instance)
        return nullptr;
    PFN_vkGetInstanceProcAddr next = nullptr;
    {
        std::lock_guard lock(mutex);
        next = nextInstanceProcs[dispatchKey(instance)];
    }
    return next ? next(instance, name) : nullptr;
}

VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL deviceProc(VkDevice device, const char* name)
{
    if (std::strcmp(name, "vkGetDeviceProcAddr") == 0)
        return reinterpret_cast<PFN_vkVoidFunction>(&deviceProc);
    if (std::strcmp(name, "vkAllocateMemory") == 0)
        return reinterpret_cast<PFN_vkVoidFunction>(&allocateMemory);
    PFN_vkGetDeviceProcAddr next = nullptr;
    {
        std::lock_guard lock(mutex);
        next = nextDeviceProcs[dispatchKey(device)];
    }
    return next ? next(device, name) : nullptr;
}

PFN_vkVoidFunction ownProc(const char* name)
{
    const std::pair<const char*, PFN_vkVoidFunction> own[] = {
        {"vkGetInstanceProcAddr", reinterpret_cast<PFN_vkVoidFunction>(&instanceProc)},
        {"vkGetDeviceProcAddr", reinterpret_cast<PFN_vkVoidFunction>(&deviceProc)},
        {"vkCreateInstance", reinterpret_cast<PFN_vkVoidFunction>(&createInstance)},
        {"vkCreateDevice", reinterpret_cast<PFN_vkVoidFunction>(&createDevice)},
        {"vkAllocateMemory", reinterpret_cast<PFN_vkVoidFunction>(&allocateMemory)},
    };
    for (const auto& [ownName, function] : own) {
        if (std::strcmp(name, ownName) == 0)
            return function;
    }
    return nullptr;
}

} // namespace

// Newer Vulkan headers no longer define VK_LAYER_EXPORT.
#define PARLO_LAYER_EXPORT __attribute__((visibility("default")))

extern "C" {

PARLO_LAYER_EXPORT VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL vkGetInstanceProcAddr(VkInstance instance, const char* name)
{
    return instanceProc(instance, name);
}

PARLO_LAYER_EXPORT VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL vkGetDeviceProcAddr(VkDevice device, const char* name)
{
    return deviceProc(device, name);
}

} // extern "C"
