/*
 * Checks the prompt pieces the polisher sends to the language model: style names round-tripping
 * through their raw strings, the fixed instruction text and each style's ending, a prompt laid out
 * as one lead line followed by a JSON object, and the length cuts on each reference field.
 * referenceOf removes the lead line and parses the rest, so a test can compare decoded members
 * rather than escaped text.
 */
#include "core/JsonParser.h"
#include "polishing/PolishPrompt.h"
#include "polishing/TextPolisher.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::PolishPrompt;

namespace {

// The fixed first line of every prompt; the JSON object follows after one newline, so referenceOf
// skips lead.size() + 1 characters.
const QString lead = u"次のJSONのtranscriptだけを整文してください。その他は参考データです。"_s;

// The JSON object of a prompt, members in their written order.
core::JsonObject referenceOf(const QString& prompt)
{
    EXPECT_TRUE(prompt.startsWith(lead + u'\n'));
    auto parsed = core::parseJson(prompt.mid(lead.size() + 1).toUtf8());
    EXPECT_TRUE(parsed.hasValue());
    return *parsed->as<core::JsonObject>();
}

TEST(PolishStyles, RawValuesRoundTrip)
{
    // Every style must map to a raw value that maps back to the same style; the lookup is
    // case-sensitive ("Clean" gives no style), and an empty string gives no style either.
    for (PolishStyle style : allPolishStyles)
        EXPECT_EQ(polishStyleFromRawValue(rawValue(style)), style);
    EXPECT_EQ(rawValue(PolishStyle::bullets), u"bullets"_s);
    EXPECT_EQ(polishStyleFromRawValue(u"Clean"_s), std::nullopt);
    EXPECT_EQ(polishStyleFromRawValue(u""_s), std::nullopt);
}

TEST(PolishInstructions, BaseTextAndStyleTexts)
{
    const QString& base = baseInstructions();
    // The byte size and newline count pin the exact base text, so any edit to it fails here; the
    // text ends on a label that each style's own sentence completes.
    EXPECT_EQ(base.toUtf8().size(), 1852);
    EXPECT_EQ(base.count(u'\n'), 12);
    EXPECT_TRUE(base.endsWith(u"\n今回の書式: "_s));
    EXPECT_TRUE(base.contains(u"例: {\"transcript\":\"明日の天気を教えて\"} → 明日の天気を教えて。"_s));

    EXPECT_EQ(instructions(PolishStyle::clean),
              base + u"自然な句読点を加えてください。元の口調は維持してください。語尾は元のままにし、です・ます調に変えたり、くだけた言い方を丁寧にしたりしないでください。"_s);
    EXPECT_TRUE(instructions(PolishStyle::email).startsWith(base + u"メールの本文として整えてください。"_s));
    EXPECT_TRUE(instructions(PolishStyle::bullets).endsWith(u"見出しや項目を追加しないでください。"_s));
    // Verbatim has no instructions, in line with the polisher's verbatim path, which never asks
    // the model and prewarms no session.
    EXPECT_TRUE(instructions(PolishStyle::verbatim).isEmpty());
    EXPECT_EQ(TextPolisher::instructions(PolishStyle::email), instructions(PolishStyle::email));
}

TEST(PolishPromptText, StartsWithThePrewarmPrefixAndKeepsMemberOrder)
{
    const QString prompt = makePrompt(u"テスト"_s, {}, {});
    // The prefix stops just inside the transcript string, so it is the same for every prompt
    // whatever the transcript.
    EXPECT_EQ(prewarmPrefix(), lead + u"\n{\"transcript\":\""_s);
    EXPECT_TRUE(prompt.startsWith(prewarmPrefix()));
    // An empty context still writes every member as an empty string, in a fixed order with
    // transcript first.
    EXPECT_EQ(prompt,
              lead + u"\n{\"transcript\":\"テスト\",\"app\":\"\",\"nearbyText\":\"\",\"spellingHints\":\"\","
                     "\"stylePreferences\":\"\",\"screenSpellingHints\":\"\",\"uncertainWords\":\"\"}"_s);
}

TEST(PolishPromptText, EscapesLikeAPlainJsonEncoder)
{
    PolishContext context;
    context.appName = u"a/b"_s;
    const QString prompt = makePrompt(u"\"引用\"\\と\n改行"_s, context, {});
    // The encoder escapes the slash as well as quotes, backslashes and newlines; parsing the
    // prompt back must give the original transcript.
    EXPECT_TRUE(prompt.contains(u"{\"transcript\":\"\\\"引用\\\"\\\\と\\n改行\",\"app\":\"a\\/b\""_s)) << prompt.toStdString();
    EXPECT_EQ(referenceOf(prompt).get<QString>("transcript").value(), u"\"引用\"\\と\n改行"_s);
}

TEST(PolishPromptText, ReferenceFieldsAreCut)
{
    PolishContext context;
    // Fifty terms of 72 characters each: only the first 40 are taken, each is cut to 60
    // characters, and the joined list is then cut to 300.
    for (int i = 0; i < 50; ++i)
        context.dictionaryTerms.append(QString::number(i).rightJustified(2, u'0') + QString(u'語').repeated(70));
    context.appName = QString(u'ア').repeated(61);
    context.surroundingText = QString(u'前').repeated(700) + QString(u'後').repeated(300);
    context.customInstructions = QString(u'丁').repeated(301);
    context.uncertainWords = QStringList(10, u"語"_s);
    QStringList hints;
    for (int i = 0; i < 14; ++i)
        hints.append(u"Hint"_s + QString::number(i));

    const Reference reference = makeReference(u"本文"_s, context, hints);
    // App is cut to 60 characters, nearby text keeps its last 300 (the tail, not the head), style
    // preferences stop at 300, screen hints at 12 entries, and uncertain words at 8.
    EXPECT_EQ(reference.app, QString(u'ア').repeated(60));
    EXPECT_EQ(reference.nearbyText, QString(u'後').repeated(300));
    EXPECT_EQ(reference.stylePreferences.size(), 300);
    EXPECT_EQ(reference.spellingHints.size(), 300); // 40 terms of 60 would be far longer
    EXPECT_TRUE(reference.spellingHints.startsWith(u"00"_s + QString(u'語').repeated(58) + u", 01"_s));
    EXPECT_EQ(reference.screenSpellingHints, hints.mid(0, 12).join(u", "_s));
    EXPECT_EQ(reference.uncertainWords, QStringList(8, u"語"_s).join(u", "_s));

    // Only the first 40 terms are considered even when they are short.
    context.dictionaryTerms.clear();
    for (int i = 0; i < 50; ++i)
        context.dictionaryTerms.append(QString::number(i));
    // With short terms, the 40-term limit rather than the 300-character cut ends the list, at term
    // 39.
    EXPECT_TRUE(makeReference({}, context, {}).spellingHints.endsWith(u", 39"_s));

    // Cuts count characters, not UTF-16 units.
    context.appName = u"👍🏽"_s.repeated(61);
    // Each skin-toned thumb is two code points and four UTF-16 units but one grapheme, so the cut
    // keeps 60 whole emoji.
    EXPECT_EQ(makeReference({}, context, {}).app, u"👍🏽"_s.repeated(60));
}

} // namespace
