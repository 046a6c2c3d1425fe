#include "SessionFixture.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

using Suggestion = CorrectionLearner::Suggestion;

struct Suggestions : test::SessionFixture, ::testing::Test {
    bool composing = false;

    Suggestions() { desktop.isComposingText = [this] { return composing; }; }

    // A finished result on screen, as the pipeline leaves it.
    AppModel& withResult(const QString& raw)
    {
        AppModel& model = build();
        model.rawTranscript.set(raw);
        model.transcript.set(raw);
        return model;
    }

    // What the transcript editor does for a hand edit.
    static void edit(AppModel& model, const QString& text)
    {
        model.setTranscriptKeepingBaseline(text);
        model.scheduleCorrectionCheck();
    }

    // The suggestion a hand edit leads to once the typing has paused.
    std::optional<Suggestion> offers(AppModel& model, const QString& text)
    {
        edit(model, text);
        after(core::seconds(2));
        return model.correctionSuggestion.get();
    }
};

TEST_F(Suggestions, OfferedAfterAPauseAndNotDuringComposition)
{
    AppModel& model = withResult(u"クロードに聞いてください"_s);
    composing = true;
    edit(model, u"Claudeに聞いてください"_s);
    after(core::seconds(3));
    EXPECT_FALSE(model.correctionSuggestion.get());
    composing = false;
    after(core::seconds(0.5));
    EXPECT_FALSE(model.correctionSuggestion.get()); // the composition ended within this second
    after(core::seconds(1));
    const Suggestion expected{u"クロード"_s, u"Claude"_s};
    EXPECT_EQ(model.correctionSuggestion.get(), expected);

    // "今回は不要": not offered again until the model replaces the text.
    model.dismissCorrectionSuggestion();
    after(core::seconds(2));
    EXPECT_FALSE(model.correctionSuggestion.get());
    EXPECT_EQ(offers(model, u"Claudeに聞いて"_s), std::nullopt); // the same correction, typed on
    model.transcript.set(u"クロードに聞いてください"_s);
    EXPECT_EQ(offers(model, u"Claudeに聞いてください"_s), expected);
}

TEST_F(Suggestions, OnlyUsablePairsAreOffered)
{
    struct Row {
        const char* name;
        QString raw;
        QString edited;
        QString dictionary;
        bool offered;
    };
    const Row rows[] = {
        {"heard and corrected", u"ギットハブを開く"_s, u"GitHubを開く"_s, {}, true},
        {"typed, not heard", u"開く"_s, u"GitHubを開く"_s, {}, false},
        {"heard is itself a term", u"ギットハブを開く"_s, u"GitHubを開く"_s, u"ギットハブ"_s, false},
        {"already registered", u"ギットハブを開く"_s, u"GitHubを開く"_s, u"ギットハブ=GitHub"_s, false},
        {"reading of another term", u"ギットハブを開く"_s, u"GitHubを開く"_s, u"ギットハブ=Gitlab"_s, false},
    };
    correctionSettleDelay = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppModel& model = withResult(row.raw);
        model.dictionary.set(row.dictionary);
        model.transcript.set(u"ギットハブを開く"_s); // the baseline
        edit(model, row.edited); // a delay of 0 checks at once
        EXPECT_EQ(model.correctionSuggestion.get().has_value(), row.offered);
    }
}

TEST_F(Suggestions, RegisteringEntries)
{
    AppModel& model = withResult(u"クロード コードとクロードに聞く"_s);
    model.doubtfulWords.set({u"クロード"_s, u"聞く"_s});
    // From the popover while idle: the current text is rewritten too.
    EXPECT_EQ(model.addDictionaryEntry(u" クロード\n"_s, u"Claude"_s, true), std::nullopt);
    EXPECT_EQ(model.status.get(), u"辞書に「クロード=Claude」を登録しました。今回の文章にも反映しました。"_s);
    EXPECT_EQ(model.transcript.get(), u"Claude コードとClaudeに聞く"_s);
    EXPECT_EQ(model.doubtfulWords.get(), QStringList{u"聞く"_s});
    // So is the baseline: a later hand edit is measured against the rewritten text
    // (against the recognised one it would read クロード コード→Claude Code).
    EXPECT_EQ(offers(model, u"Claude CodeとClaudeに聞く"_s), (Suggestion{u"コード"_s, u"Code"_s}));
    EXPECT_EQ(model.dictionary.get(), u"クロード=Claude"_s);

    // Present already: said so, and the words still leave the doubtful list.
    model.doubtfulWords.set({u"Claude"_s});
    EXPECT_EQ(model.addDictionaryEntry(u"クロード"_s, u"Claude"_s, false), std::nullopt);
    EXPECT_EQ(model.status.get(), u"「Claude」はすでに辞書にあります。"_s);
    EXPECT_TRUE(model.doubtfulWords.get().isEmpty());

    // A term alone.
    EXPECT_EQ(model.addDictionaryEntry({}, u"Parlo"_s, true), std::nullopt);
    EXPECT_EQ(model.status.get(), u"辞書に「Parlo」を登録しました。"_s);

    // While busy only the vocabulary changes.
    ASSERT_TRUE(enter(VoicePhase::polishing));
    EXPECT_EQ(model.addDictionaryEntry(u"ツカウ"_s, u"使う"_s, true), std::nullopt);
    EXPECT_EQ(model.transcript.get(), u"Claude CodeとClaudeに聞く"_s);
    ASSERT_TRUE(enter(VoicePhase::idle));

    // Full at 800 entries.
    QStringList lines;
    for (int i = 0; i < 800; ++i)
        lines.append(u"Term"_s + QString::number(i));
    model.dictionary.set(lines.join(u"\n"_s));
    const QString full = model.dictionary.get();
    EXPECT_EQ(model.addDictionaryEntry(u"ぱるろ"_s, u"Parlox"_s, true),
              u"辞書は800件までです。設定で不要な行を削除してください。"_s);
    EXPECT_EQ(model.dictionary.get(), full);
}

// A registration's outcome gives way once the vocabulary changes again (an edit, a
// deletion, a bulk save): to the ready line, or, before the recogniser is ready, to the
// line it covered. The status line is never left empty.
TEST_F(Suggestions, ARetiredRegistrationLeavesAReadableStatus)
{
    const QString notReady = u"Whisperのモデルをダウンロードできませんでした。"_s;
    struct Case {
        bool ready;
        QString before, after;
    };
    AppModel& model = build();
    const QString readyLine = model.readyMessage();
    const Case cases[] = {
        {true, readyLine, readyLine},
        {false, notReady, notReady},
        {false, {}, {}}, // nothing covered: the outcome stays
    };
    int serial = 0;
    for (const Case& c : cases) {
        model.ready.set(c.ready);
        model.showShellNotice(c.before);
        const QString term = u"Parlo"_s + QString::number(++serial);
        ASSERT_EQ(model.addDictionaryEntry({}, term, false), std::nullopt);
        // A second registration covers the same line.
        ASSERT_EQ(model.addDictionaryEntry({}, term + u"x"_s, false), std::nullopt);
        model.dictionary.set(model.dictionary.get() + u"\nほか"_s); // edited on the vocabulary screen
        const QString last = u"辞書に「"_s + term + u"x」を登録しました。"_s;
        EXPECT_EQ(model.status.get(), c.after.isEmpty() ? last : c.after) << c.before.toStdString();
    }
}

TEST_F(Suggestions, AcceptingRegistersAndMovesOn)
{
    correctionSettleDelay = 0;
    AppModel& model = withResult(u"クロードに聞いてください"_s);
    edit(model, u"Claudeに聞いてください"_s);
    const std::optional<Suggestion> shown = model.correctionSuggestion.get();
    ASSERT_TRUE(shown);
    // Both texts as the user left them on the card.
    model.acceptCorrectionSuggestion(*shown, u"くろーど"_s, u"Claude AI"_s);
    EXPECT_EQ(model.dictionary.get(), u"くろーど=Claude AI"_s);
    // The pair shown is answered: still usable (neither text went in as shown), it is not
    // offered again, not even after more typing.
    EXPECT_FALSE(model.correctionSuggestion.get());
    EXPECT_EQ(offers(model, u"Claudeに聞いて"_s), std::nullopt);
}

} // namespace
