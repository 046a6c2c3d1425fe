#pragma once

#include "recognition/whisper/SpeechPresence.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace parlo {

// Decides, segment by segment, whether decoded Whisper text is real speech or one of
// the model's inventions over silence and noise (closing thanks of video subtitles,
// subtitle credits, lone fillers, a phrase written again and again), and supplies the
// audio measures that decision needs. Pure functions; the phrase tables are built once.
namespace WhisperSegmentFilter {

// One decoded segment with its measures; seconds count from the start of the take.
struct Segment {
    QString text;
    double noSpeechProb = 0;
    double avgLogprob = 0;
    double compressionRatio = 0;
    double speechSeconds = 0; // flagged speech over [start, end]
    std::optional<double> denseSpeechSeconds; // densest two seconds over [start, end]
    double durationSeconds = 0;
    double temperature = 0; // above 0 only after a fallback
    std::optional<double> windowSpeechSeconds; // speech of all segments of its 30 s window
    std::optional<double> windowDenseSpeechSeconds; // densest two seconds over the window's span
    double startSeconds = 0;
    double audioSeconds = 0; // length of the take
    std::optional<double> speechPresence; // presence report around the span
    std::optional<double> voicedSpeechSeconds; // on the presence-confirmed flags
    std::optional<double> voicedDenseSpeechSeconds;
    std::optional<int> spokenBursts;
    std::optional<double> spokenBurstSeconds;
    std::optional<bool> windowSpokenBursts;
    std::optional<bool> windowWritesARepeat;
    bool trailsTheWords = false; // a filler after the take's last real words

    bool operator==(const Segment&) const = default;
};

// A run of set speech frames [start, end), in frames of 0.1 s.
struct Burst {
    int start = 0;
    int end = 0;

    bool operator==(const Burst&) const = default;
};

struct Span {
    double start = 0;
    double end = 0;
};

// A linear sample amplitude of −50 dBFS: a take whose loudest sample stays below it
// may be silent.
inline constexpr double silencePeak = 0.0031622776601683794;

// RMS of every complete 0.1 s window.
std::vector<double> windowRMSLevels(const std::vector<float>& samples, double sampleRate);
// Speech flags, one per 0.1 s window, from the window levels and their sub-windows.
std::vector<bool> speechFlags(const std::vector<float>& samples, const std::vector<double>& levels,
                              double sampleRate);
// The flags with every run cleared that the presence report does not confirm.
std::vector<bool> confirmedByPresence(const std::vector<bool>& flags,
                                      const std::optional<SpeechPresence::Report>& report);
double flaggedSeconds(const std::vector<bool>& flags, double from, double to);
double densestTwoSeconds(const std::vector<bool>& flags, double from, double to);
// Clears a run that began before `at` when it ends less than 0.3 s after it.
std::vector<bool> withoutShortRunAfter(const std::vector<bool>& flags, double at);
std::vector<Burst> spokenBurstRuns(const std::vector<bool>& flags);
// The burst indices each span gets; each burst goes to at most one span.
std::vector<std::vector<int>> assignBursts(const std::vector<Span>& spans, const std::vector<Burst>& bursts);
bool isSilentTake(const std::vector<float>& samples, const std::vector<double>& levels, double sampleRate);

// The scalars that are neither whitespace, newline, punctuation nor symbol.
QString comparisonKey(const QString& text);
// The key of a text: comparisonKey of its NFKC form. Every text rule takes keys.
QString keyOf(const QString& text);

bool isHallucinationText(const QString& key);
bool needsPresence(const QString& key);
bool isFillerOnly(const QString& key);
bool hasRepeatedRun(const QString& key, int bursts);
bool isRepetitionOfUnit(const QString& key);
double requiredSpeechSeconds(const QString& key);
// The phrases a text may still grow into.
const std::vector<QString>& hallucinationPhrases();

double speechEvidence(const Segment& segment);
double voicedEvidence(const Segment& segment);
// A hallucination text whose voiced evidence reaches twice its required speech.
bool isWellEvidencedHallucination(const Segment& segment);

bool keeps(const Segment& segment);
QString joinedText(const std::vector<Segment>& segments, bool spaced);
QString withoutReplacementCharacters(const QString& text);

} // namespace WhisperSegmentFilter

} // namespace parlo
