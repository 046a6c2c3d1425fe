#include "recognition/whisper/WhisperModelSources.h"

namespace parlo::WhisperModelSources {

// UNKNOWN: the model-hosting service's host, the path of the public repository of
// Core ML conversions of Whisper, the path of the publisher's Whisper large-v3
// repository, the two pinned 40-digit commit identifiers, and the SHA-256 digest of
// every file served at those revisions. Fill them in together: a digest must be that
// of the file served under the pinned revision.
const Pinned& pinned()
{
    static const Pinned unknown; // every value unknown
    return unknown;
}

// Sizes are exact; the digests ("" = unknown) belong to the pinned revisions above.
const std::vector<Row>& rows()
{
    static const std::vector<Row> table = {
        {"AudioEncoder.mlmodelc/analytics/coremldata.bin", 243, 243, "", ""},
        {"AudioEncoder.mlmodelc/coremldata.bin", 348, 348, "", ""},
        {"AudioEncoder.mlmodelc/metadata.json", 1'826, 1'933, "", ""},
        {"AudioEncoder.mlmodelc/model.mil", 581'035, 1'138'803, "", ""},
        {"AudioEncoder.mlmodelc/model.mlmodel", 408'667, notInBuild, "", ""},
        {"AudioEncoder.mlmodelc/weights/weight.bin", 1'273'974'400, 353'908'416, "", ""},
        {"MelSpectrogram.mlmodelc/analytics/coremldata.bin", 243, 243, "", ""},
        {"MelSpectrogram.mlmodelc/coremldata.bin", 329, 329, "", ""},
        {"MelSpectrogram.mlmodelc/metadata.json", 1'850, 1'878, "", ""},
        {"MelSpectrogram.mlmodelc/model.mil", 10'187, 10'166, "", ""},
        {"MelSpectrogram.mlmodelc/weights/weight.bin", 373'376, 373'376, "", ""},
        {"TextDecoder.mlmodelc/analytics/coremldata.bin", 243, 243, "", ""},
        {"TextDecoder.mlmodelc/coremldata.bin", 637, 637, "", ""},
        {"TextDecoder.mlmodelc/metadata.json", 4'770, 4'959, "", ""},
        {"TextDecoder.mlmodelc/model.mil", 1'010'477, 1'943'315, "", ""},
        {"TextDecoder.mlmodelc/model.mlmodel", 745'579, notInBuild, "", ""},
        {"TextDecoder.mlmodelc/weights/weight.bin", 1'813'201'716, 590'719'924, "", ""},
        {"config.json", 1'163, 1'163, "", ""},
        {"generation_config.json", 2'810, 2'810, "", ""},
        {"Tokenizer/tokenizer.json", 2'480'617, 2'480'617, "", ""},
        {"Tokenizer/tokenizer_config.json", 282'843, 282'843, "", ""},
        {"Tokenizer/config.json", 1'272, 1'272, "", ""},
        {"Tokenizer/special_tokens_map.json", 2'072, 2'072, "", ""},
        {"Tokenizer/added_tokens.json", 34'648, 34'648, "", ""},
        {"Tokenizer/normalizer.json", 52'666, 52'666, "", ""},
        {"Tokenizer/merges.txt", 493'869, 493'869, "", ""},
        {"Tokenizer/vocab.json", 1'036'558, 1'036'558, "", ""},
    };
    return table;
}

} // namespace parlo::WhisperModelSources
