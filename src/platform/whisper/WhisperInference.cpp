/*
 * Places a window's segment on the whole recording's timeline.
 */
#include "platform/whisper/WhisperInference.h"

namespace parlo::platform {

WhisperSegment shifted(const WhisperSegment& segment, int offset)
{
    WhisperSegment moved = segment;
    // Example: offset 32,000 adds 2 seconds.
    const float seconds = float(offset) / 16000.0f;
    moved.seek += offset;
    moved.start += seconds;
    moved.end += seconds;
    return moved;
}

} // namespace parlo::platform
