#pragma once

namespace parlo {

// Whether English-to-Japanese translation can run on this computer.
enum class TranslationAvailability {
    installed, // ready
    needsDownload, // supported, but the language models are not installed
    unsupported,
};

} // namespace parlo
