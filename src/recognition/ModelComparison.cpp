/*
 * Keeps the comparison tally in settings as a single dictionary of integers, and measures how far
 * two recognised texts differ. The dictionary holds each voted model's raw value next to the
 * "identical" and "comparisons" keys. save writes these keys and load reads the same ones back.
 * difference normalises both texts and takes their edit distance in scalars.
 */
#include "recognition/ModelComparison.h"

#include "core/Characters.h"
#include "core/Normalization.h"
#include "core/TextDistance.h"

#include <algorithm>
#include <climits>

namespace parlo {
namespace {

const QString tallyKey = QStringLiteral("comparisonTally");
const QString identicalKey = QStringLiteral("identical");
const QString comparisonsKey = QStringLiteral("comparisons");

} // namespace

ComparisonTally ComparisonTally::load(const platform::SettingsStore& settings)
{
    ComparisonTally tally;
    const auto stored = settings.dictionaryValue(tallyKey);
    if (!stored)
        return tally;
    for (const auto& [key, value] : *stored) {
        // A single non-integer value makes the whole stored tally count as malformed, so nothing
        // is read from it.
        if (!value.as<std::int64_t>())
            return tally;
    }
    const auto integer = [&](const QString& key) -> std::optional<std::int64_t> {
        const auto found = stored->find(key);
        if (found == stored->end())
            return std::nullopt;
        return *found->second.as<std::int64_t>();
    };
    // Out-of-range counts are pinned: -3 becomes 0 and 5000000000 becomes INT_MAX.
    const auto clampToInt = [](std::int64_t value) { return int(std::clamp<std::int64_t>(value, 0, INT_MAX)); };
    for (const SpeechRecognitionModel model : allSpeechRecognitionModels) {
        // Only positive counts get an entry, which keeps the rule that a model without votes has
        // none.
        if (const auto votes = integer(rawValue(model)); votes && *votes > 0)
            tally.votes[model] = clampToInt(*votes);
    }
    tally.identical = clampToInt(integer(identicalKey).value_or(0));
    tally.comparisons = clampToInt(integer(comparisonsKey).value_or(0));
    return tally;
}

void ComparisonTally::save(platform::SettingsStore& settings) const
{
    platform::SettingDictionary stored {
        {identicalKey, identical},
        {comparisonsKey, comparisons},
    };
    // Votes go under each model's raw value, the same keys load looks up.
    for (const auto& [model, count] : votes)
        stored.insert_or_assign(rawValue(model), count);
    settings.set(tallyKey, std::move(stored));
}

void ComparisonTally::addVote(SpeechRecognitionModel model)
{
    ++votes[model];
}

void ComparisonTally::removeVote(SpeechRecognitionModel model)
{
    const auto found = votes.find(model);
    if (found == votes.end())
        return;
    // The last vote erases the entry instead of leaving zero; with no entry, nothing changes.
    if (found->second > 1)
        --found->second;
    else
        votes.erase(found);
}

QString ComparisonTally::summary() const
{
    const auto count = [this](SpeechRecognitionModel model) {
        const auto found = votes.find(model);
        return QString::number(found == votes.end() ? 0 : found->second);
    };
    // Apple 3, Whisper 5, 8 comparisons and 2 identical give the text shown in the header's
    // example.
    return shortLabel(SpeechRecognitionModel::apple) + QStringLiteral(" ") + count(SpeechRecognitionModel::apple)
        + QStringLiteral(" / ") + shortLabel(SpeechRecognitionModel::whisper) + QStringLiteral(" ")
        + count(SpeechRecognitionModel::whisper) + QStringLiteral("（比較 ") + QString::number(comparisons)
        + QStringLiteral("回、全部同じ ") + QString::number(identical) + QStringLiteral("回）");
}

namespace ModelComparison {

QString normalized(const QString& text)
{
    const QString composed = core::Normalization::nfkc(text);
    QString kept;
    kept.reserve(composed.size());
    // Tests work on whole scalars, so a character outside the BMP is judged as one unit, not as
    // two surrogate halves.
    for (const char32_t scalar : composed.toUcs4()) {
        if (core::Characters::isWhitespaceOrNewline(scalar) || core::Characters::isPunctuation(scalar)
            || core::Characters::isSymbol(scalar))
            continue;
        kept.append(QString::fromUcs4(&scalar, 1));
    }
    return kept;
}

int difference(const QString& a, const QString& b)
{
    // "今日は、晴れ。" and "今日は晴れ" both normalise to "今日は晴れ", so their difference is 0.
    return int(core::TextDistance::editDistance(normalized(a), normalized(b), core::TextDistance::Unit::Scalar));
}

} // namespace ModelComparison
} // namespace parlo
