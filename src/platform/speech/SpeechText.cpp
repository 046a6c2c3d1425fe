/*
 * Implements SpeechText's helpers. They wrap a plain string as one untimed run, join the runs back
 * into text, and cut out the contiguous runs that overlap an audio range.
 */
#include "platform/speech/SpeechFramework.h"

namespace parlo::platform {

SpeechText SpeechText::plain(const QString& text)
{
    return {{SpeechTextRun {text, std::nullopt, std::nullopt}}};
}

QString SpeechText::plainText() const
{
    QString text;
    for (const SpeechTextRun& run : runs)
        text += run.text;
    return text;
}

std::optional<SpeechText> SpeechText::slice(const AudioTimeRange& range) const
{
    const auto intersects = [&range](const SpeechTextRun& run) {
        // An untimed run or an invalid range never matches on its own. An untimed run lying
        // between two matching runs is still kept by the mid below.
        if (!run.audioTimeRange || !run.audioTimeRange->valid || !range.valid)
            return false;
        const auto start = std::max(run.audioTimeRange->start, range.start);
        const auto end = std::min(run.audioTimeRange->end(), range.end());
        // Touching ranges do not count: a run covering 1–2 s against a range of 2–3 s gives start
        // 2 and end 2, so false.
        return start < end;
    };
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (intersects(runs[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return std::nullopt;
    return SpeechText {runs.mid(first, last - first + 1)};
}

} // namespace parlo::platform
