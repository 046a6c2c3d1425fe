#include "correction/ReadingMatcher.h"

#include "correction/CommonKatakanaWords.h"
#include "support/TextCase.h"
#include "vocabulary/DictionaryPacks.h"
#include "vocabulary/OfficialVocabularyPacks.h"

#include <algorithm>

using namespace parlo;

namespace {

// The vocabulary with all six built-in packs installed.
const QList<Vocabulary::Entry>& packEntries()
{
    static const QList<Vocabulary::Entry> entries = [] {
        QString text;
        for (const OfficialVocabularyPacks::Pack& pack : OfficialVocabularyPacks::all()) {
            for (const VocabularyExchange::Item& item : pack.package.entries)
                text += DictionaryPacks::lineText(item) + u'\n';
        }
        return parseVocabulary(text).entries;
    }();
    return entries;
}

QString corrected(const QString& text)
{
    return ReadingMatcher::apply(text, packEntries()).text;
}

// Everyday katakana, alone, in a sentence or in compounds, that sounds like a reading
// of the packs, contains one, or is one unit or sound mark away from one.
class EverydayWords : public testing::TestWithParam<const char16_t*> {};

TEST_P(EverydayWords, StayAsTheyAre)
{
    const QString text = test::text(GetParam());
    EXPECT_EQ(corrected(text), text);
}

INSTANTIATE_TEST_SUITE_P(WithBuiltInPacks, EverydayWords, testing::Values(
    // Words inside a longer reading (ポイント in パワーポイント, ロジック in ロジックプロ).
    u"何かをポイントしたり", u"スクリプトを書く", u"ミュージック", u"ロジック", u"パニック",
    u"ロケット", u"テンソル", u"プレミア", u"サンダル", u"スイング", u"マックス",
    // A sound or a unit away from a reading.
    u"セットアップ", u"スタートアップ", u"アイソトープ", u"ブルース", u"ディスコ", u"テリア",
    u"クローズド", u"リラックス", u"ヒグマ", u"コーデック", u"スタイリング", u"インディアン",
    u"エスペラント", u"サイボーグ", u"ブルドーザー", u"ダダイスト", u"オンエア",
    // Compounds that a window inside the run used to cut.
    u"シェルスクリプト", u"ハードディスクデバイス", u"グラフィックスカード",
    u"コンピューターグラフィックス", u"プレフィックスツリー", u"マジックナンバーチェック",
    u"ファイルシステムチェッカ", u"エレクトリックギター", u"ウオーミングアップ",
    u"コンソールボックス", u"ロジックプログラミング", u"コーデックスタック", u"アドレスストリーム",
    // Compounds of everyday words close to a reading as a whole.
    u"サーバースクリプト", u"ディスコモード", u"ワードライブ", u"リストリズム",
    u"キャッシュカット", u"イシューデザイン", u"エラードロップ", u"クラウドプレビュー",
    u"ストーリーコーデック", u"ミュージックシェア", u"グーグルドライバ",
    // Plain everyday words, some of them inside readings (ドライブ, スーパー, クラウド).
    u"データ", u"ファイル", u"システム", u"ネットワーク", u"ドライブ", u"スーパー",
    u"クラウド", u"ダウンロード", u"ミーティング", u"ライブラリ", u"スタジオ"));

// Near misses of the packs' readings are still corrected with every pack installed.
class NearReadings : public testing::TestWithParam<test::TextCase> {};

TEST_P(NearReadings, AreCorrected)
{
    EXPECT_EQ(corrected(test::text(GetParam().input)), test::text(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(WithBuiltInPacks, NearReadings, testing::Values(
    test::TextCase{u"ギッドハブで見る", u"GitHubで見る"},
    test::TextCase{u"ギットハーブ", u"GitHub"},
    test::TextCase{u"ギットハブリポジトリ", u"GitHubリポジトリ"},
    test::TextCase{u"新しいキットハブ", u"新しいGitHub"},
    test::TextCase{u"ギットハブアカウント", u"GitHubアカウント"},
    test::TextCase{u"ジャバスクリプトファイル", u"JavaScriptファイル"},
    test::TextCase{u"コデックスで書く", u"Codexで書く"},
    test::TextCase{u"ドロップボクスに置く", u"Dropboxに置く"},
    test::TextCase{u"スポッティファイで聴く", u"Spotifyで聴く"},
    test::TextCase{u"フォトショプで開く", u"Photoshopで開く"},
    test::TextCase{u"ライトルムで現像", u"Lightroomで現像"},
    test::TextCase{u"ブルトゥースをオンにする", u"Bluetoothをオンにする"},
    test::TextCase{u"クバネティスクラスター", u"Kubernetesクラスター"},
    test::TextCase{u"オープンエーアイアシ", u"OpenAIアシ"})); // not swallowed into the name

TEST(EverydayWordLists, AreSortedAndDisjoint)
{
    const auto screen = CommonKatakanaWords::screenSpellingList();
    const auto matcher = CommonKatakanaWords::readingMatcherList();
    EXPECT_TRUE(std::is_sorted(matcher.begin(), matcher.end()));
    for (const QStringView word : matcher)
        EXPECT_EQ(std::find(screen.begin(), screen.end(), word), screen.end()) << word.toString().toStdString();
    EXPECT_EQ(CommonKatakanaWords::all().size(), qsizetype(screen.size() + matcher.size()));
}

} // namespace
