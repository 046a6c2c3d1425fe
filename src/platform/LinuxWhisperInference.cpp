/*
 * A Whisper backend that never loads a model: every load fails with one fixed message, and
 * `unavailableReason` returns that same message so callers can learn it before fetching a model.
 * Its default seeker moves on one whole window at a time.
 */
#include "platform/LinuxWhisperInference.h"

namespace parlo::platform {

namespace {

// The one user-facing message, used both by `unavailableReason` and by the load error, so the two
// always match.
const QString reason = QStringLiteral(
    "このコンピューターにはWhisperの音声認識エンジンがないため、「精度重視（Whisper）」は使えません。モデルは取得しません。"
    "「速さ重視」をお使いください。");

// Keeps every window and moves on by its size: the plain rule, for a seeker to wrap.
class WholeWindowSeeker final : public WhisperSegmentSeeker {
public:
    Answer findSeekPointAndSegments(const WhisperDecodingResult&, const WhisperDecodingOptions&, const Window& window,
                                    const WhisperTokenizer*) override
    {
        // The next seek is the window's start plus its size, e.g. 0 + 3000 gives 3000; there is no
        // second value.
        return {window.currentSeek + window.segmentSize, std::nullopt};
    }
};

} // namespace

std::optional<QString> LinuxWhisperInference::unavailableReason() const
{
    return reason;
}

std::shared_ptr<WhisperSegmentSeeker> LinuxWhisperInference::defaultSegmentSeeker() const
{
    return std::make_shared<WholeWindowSeeker>();
}

core::Expected<std::shared_ptr<WhisperModelInstance>, WhisperInferenceError>
LinuxWhisperInference::load(const WhisperEngineConfiguration&)
{
    return core::unexpected(WhisperInferenceError{reason, false});
}

} // namespace parlo::platform
