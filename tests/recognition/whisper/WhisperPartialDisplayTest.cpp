#include "recognition/whisper/WhisperPartialDisplay.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// Text tokens below 100, other special tokens 100…199, timestamps from 200 on
// (0.02 s each).
constexpr int ts0 = 200;
constexpr int today = 1; // 今日は
constexpr int fine = 2; // 晴れ
constexpr int viewing = 3; // ご視聴
constexpr int thanks = 4; // ありがとうございました
constexpr int endOfText = 150;

int at(double seconds)
{
    return ts0 + int(seconds / 0.02 + 0.5);
}

WhisperPartialDisplay::Tokens layout()
{
    static const std::map<int, QString> words = {
        {today, u"今日は"_s}, {fine, u"晴れ"_s}, {viewing, u"ご視聴"_s}, {thanks, u"ありがとうございました"_s}};
    return {100, ts0, [](const std::vector<int>& tokens) {
                QString text;
                for (int token : tokens)
                    text += words.at(token);
                return text;
            }};
}

// Speech flags set from `from` to `to` seconds in a take of `seconds`.
std::vector<bool> speechBetween(double from, double to, double seconds = 10)
{
    std::vector<bool> flags(std::size_t(seconds * 10), false);
    for (std::size_t i = std::size_t(from * 10); i < std::size_t(to * 10) && i < flags.size(); ++i)
        flags[i] = true;
    return flags;
}

WhisperPartialDisplay display(std::vector<bool> speech, std::optional<SpeechPresence::Report> presence = {},
                              bool placesWindows = true)
{
    return WhisperPartialDisplay(layout(), std::move(speech), 10, std::move(presence), placesWindows);
}

} // namespace

TEST(PartialDisplay, CleaningDropsSpecialTokensAndInvisibleText)
{
    EXPECT_EQ(WhisperPartialDisplay::cleanPartialText(u"<|ja|><|0.00|> 今日は\uFFFD<|1.00|>"_s), u"今日は"_s);
    EXPECT_EQ(WhisperPartialDisplay::cleanPartialText(u"<|ja|>。、♪ "_s), QString());

    WhisperPartialDisplay plain(std::nullopt, {}, 10, std::nullopt, true);
    EXPECT_EQ(plain.update(u"<|0.00|>ご視聴"_s, {ts0, viewing}, 0), u"ご視聴"_s); // no layout: only cleaned
    EXPECT_EQ(plain.update(u"<|0.00|>…"_s, {ts0}, 0), std::nullopt);
}

TEST(PartialDisplay, PossibleHallucinationWaitsForSpeechAfterIt)
{
    // 今日は at 0 s, then ご視聴 at 1 s while the window is still decoded.
    const std::vector<int> tokens = {ts0, today, at(1.0), viewing};
    const QString text = u"今日はご視聴"_s;

    EXPECT_EQ(display(speechBetween(0, 1)).update(text, tokens, 0), u"今日は"_s); // nothing spoken after 1 s
    EXPECT_EQ(display(speechBetween(0, 2)).update(text, tokens, 0), text); // 1 s of speech after it

    // Inside one run (no timestamp before it) the syllables are never held back.
    EXPECT_EQ(display(speechBetween(0, 1)).update(text, {ts0, today, viewing}, 0), text);
    // Once the window's list ends with a timestamp only whole phrases are held back.
    EXPECT_EQ(display(speechBetween(0, 1)).update(text, {ts0, today, at(1.0), viewing, endOfText, at(1.5)}, 0), text);
    EXPECT_EQ(display(speechBetween(0, 1)).update(u"今日はありがとうございました"_s,
                                                  {ts0, today, at(1.0), thanks, at(1.5)}, 0),
              u"今日は"_s);

    // A presence report that hears nothing near the phrase keeps it hidden.
    SpeechPresence::Report quiet{{{-1, 1, 0.9}, {0.5, 1, 0.1}, {1.5, 1, 0.1}, {2.5, 1, 0.1}}, 0.1, std::nullopt};
    EXPECT_EQ(display(speechBetween(0, 5), quiet).update(text, tokens, 0), u"今日は"_s);
}

TEST(PartialDisplay, LonePhraseShowsUntilWordsHaveBeenShown)
{
    auto shown = display(speechBetween(0, 0.5)); // less than the 0.8 s the phrase needs
    const std::vector<int> lone = {ts0, thanks};
    EXPECT_EQ(shown.update(u"ありがとうございました"_s, lone, 0), u"ありがとうございました"_s);
    EXPECT_EQ(shown.update(u"今日は"_s, {ts0, today}, 1), u"今日は"_s); // words free of doubt
    EXPECT_EQ(shown.update(u"ありがとうございました"_s, lone, 0), std::nullopt);
}

TEST(PartialDisplay, WindowsArePlacedByTheLatestFullReport)
{
    // Window 0 ends at 2.0 s; speech only before it, so a phrase at 2.2 s has none.
    auto shown = display(speechBetween(0.2, 1.2));
    shown.update(u"今日は晴れ"_s, {ts0, today, at(1.0), fine, at(2.0)}, 0);
    shown.update(u"今日は"_s, {ts0, today}, 0); // a late, shorter report does not replace it
    EXPECT_EQ(shown.update(u"今日はご視聴"_s, {ts0, today, at(0.2), viewing}, 1), u"今日は"_s);

    // Takes over 30 s are not placed: the phrase is never released by speech.
    auto long_ = display(speechBetween(0, 10), std::nullopt, false);
    EXPECT_EQ(long_.update(u"今日はご視聴"_s, {ts0, today, at(1.0), viewing}, 0), u"今日は"_s);
}
