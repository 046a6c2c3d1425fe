#pragma once

#include "recognition/whisper/SpeechPresence.h"

#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace parlo {

// Turns the engine's progress reports during a decode into the partial text to show.
// It cleans the text and holds back a trailing phrase that looks like one of the
// model's inventions until the take shows enough speech after the point where the
// phrase starts. One instance serves one decode; `update` may be called on any thread.
class WhisperPartialDisplay {
public:
    // The tokenizer's token layout.
    struct Tokens {
        int specialTokenBegin = 0; // ids below it are text tokens
        int timeTokenBegin = 0; // ids from it on are timestamps, 0.02 s apart
        std::function<QString(const std::vector<int>&)> decode;
    };

    WhisperPartialDisplay(std::optional<Tokens> layout, std::vector<bool> speech, double audioSeconds,
                          std::optional<SpeechPresence::Report> presence, bool placesWindows);

    // The text to show for one progress report, or none (the shown text stays).
    std::optional<QString> update(const QString& text, const std::vector<int>& tokens, int window);

    static QString cleanPartialText(const QString& text);
    static bool hasVisibleContent(const QString& text);

private:
    struct Run {
        std::optional<double> time;
        std::vector<int> tokens;
    };

    std::vector<Run> runsOf(const std::vector<int>& tokens) const;
    bool endsWithTimestamp(const std::vector<int>& tokens) const;
    std::optional<double> evidenceRequirement(const QString& text, bool trailing) const;
    bool needsNoEvidence(const QString& text, bool trailing) const;
    std::optional<double> windowStartSeconds(int window) const;
    bool hasSpeechEvidence(std::optional<double> start, double requirement) const;

    const std::optional<Tokens> layout_;
    const std::vector<bool> speech_;
    const double audioSeconds_;
    const std::optional<SpeechPresence::Report> presence_;
    const bool placesWindows_;
    std::mutex lock_;
    std::map<int, std::vector<int>> latest_;
    bool shownWords_ = false;
};

} // namespace parlo
