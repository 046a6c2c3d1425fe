/*
 * Tests the dictionary exchange files. writeExchangeFile turns a Package into pretty-printed JSON,
 * and readExchangeFile parses bytes as JSON, CSV or plain text according to the extension,
 * returning a Package or an error carrying a message for the user. The message constants hold
 * errors shared by several cases, and readFailure reduces a read to its message. The tests cover
 * the limits on bytes, entries, name length and version, the UTF-8 check, byte-order marks and
 * each format's syntax, and they show which check wins when an input breaks several.
 */
#include "vocabulary/ExchangeFiles.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::VocabularyExchange;

namespace {

const QString formatMessage = u"Parlo の辞書形式（schemaVersion 1）を選んでください。"_s;
const QString jsonMessage = u"JSON の辞書形式を読み取れません。書式を確認してください。"_s;
const QString quoteMessage = u"CSV の引用符の対応が正しくありません。"_s;
const QString headerMessage = u"CSV の見出しは aliases,term にしてください。"_s;

// Returns an empty string on success, so a single EXPECT_EQ against an expected message reports
// either outcome.
QString readFailure(const QByteArray& bytes, const QString& extension)
{
    const auto package = readExchangeFile(bytes, extension);
    return package ? QString() : package.error().message;
}

TEST(ExchangeFiles, WritesSortedPrettyJsonWithPlainSlashes)
{
    // The name and a term both contain "/" to check that the writer keeps slashes unescaped.
    const Package package{u"AI/ML"_s, 3, {{{u"えーあい"_s}, u"A/B"_s}, {{}, u"Zoom"_s}}};
    const auto bytes = writeExchangeFile(package);
    ASSERT_TRUE(bytes.hasValue()) << bytes.error().message.toStdString();
    // Keys are sorted at every level, with two-space indents and " : " separators; schemaVersion 1
    // is written although Package has no such field, and the output has no trailing newline.
    EXPECT_EQ(QString::fromUtf8(*bytes), uR"({
  "entries" : [
    {
      "aliases" : [
        "えーあい"
      ],
      "term" : "A/B"
    },
    {
      "aliases" : [],
      "term" : "Zoom"
    }
  ],
  "format" : "parlo-dictionary",
  "name" : "AI/ML",
  "schemaVersion" : 1,
  "version" : 3
})"_s);
    // A round trip through the reader must give back an equal package.
    const auto back = readExchangeFile(*bytes, u"json"_s);
    ASSERT_TRUE(back.hasValue());
    EXPECT_EQ(*back, package);
}

TEST(ExchangeFiles, RefusesInvalidPackagesOnWrite)
{
    struct Case {
        Package package;
        QString message;
    };
    // 2,001 items, one more than the 2,000-entry limit in the expected message.
    QList<Item> tooMany(2001, Item{{}, u"x"_s});
    // In order: a zero-width joiner counts as a control character, a name of ASCII and ideographic
    // spaces counts as empty, 101 characters is over the name limit, version 0 is below 1, an
    // empty reading is refused, and so is a term that starts with "#".
    const Case cases[] = {
        {{u"a\u200Db"_s, 1, {}}, u"単語・読み・辞書名に制御文字や改行は使えません。"_s},
        {{u" \u3000"_s, 1, {}}, u"辞書名は 1〜100 文字、バージョンは 1 以上にしてください。"_s},
        {{u"a"_s.repeated(101), 1, {}}, u"辞書名は 1〜100 文字、バージョンは 1 以上にしてください。"_s},
        {{u"n"_s, 0, {}}, u"辞書名は 1〜100 文字、バージョンは 1 以上にしてください。"_s},
        {{u"n"_s, 1, tooMany}, u"一度に読み込める辞書は 2,000 件までです。"_s},
        {{u"n"_s, 1, {{{u"a"_s}, u"A"_s}, {{u""_s}, u"B"_s}}}, u"読みを空にしたり、読みの中に「=」「|」を含めたりすることはできません。"_s},
        {{u"n"_s, 1, {{{}, u"#B"_s}}}, u"先頭の「#」はコメントになるため、単語の登録には使えません。"_s},
    };
    for (const Case& c : cases) {
        const auto bytes = writeExchangeFile(c.package);
        ASSERT_FALSE(bytes.hasValue()) << c.message.toStdString();
        EXPECT_EQ(bytes.error().message, c.message);
    }
    // Valid, but too large in bytes: 2,000 items with a reading and a term of 100 characters.
    QList<Item> large;
    // Each item has 100 readings characters at 3 UTF-8 bytes each (300 bytes) and a term of about
    // 285 bytes, so 2,000 items come to about 1.2 MB, over 1 MiB (1,048,576 bytes) before the JSON
    // syntax is even counted.
    for (int i = 0; i < 2000; ++i)
        large.append({{u"い"_s.repeated(100)}, QString::number(i) + u"あ"_s.repeated(95)});
    const auto bytes = writeExchangeFile({u"n"_s, 1, large});
    ASSERT_FALSE(bytes.hasValue());
    EXPECT_EQ(bytes.error().message, u"辞書ファイルは 1 MiB 以下にしてください。"_s);
}

TEST(ExchangeFiles, ReadsJson)
{
    // Uses an upper-case extension, so the JSON path is chosen case-insensitively.
    const auto read = [](const char* json) { return readExchangeFile(QByteArray(json), u"JSON"_s); };
    // Unknown keys ("x", "other") are ignored, the escaped "\/" is decoded, and a missing version
    // reads as 1.
    const auto minimal = read(R"({"format":"parlo-dictionary","schemaVersion":1,"name":"n","entries":[{"aliases":["a\/b"],"term":"T","x":1}],"other":true})");
    ASSERT_TRUE(minimal.hasValue());
    EXPECT_EQ(*minimal, (Package{u"n"_s, 1, {{{u"a/b"_s}, u"T"_s}}}));

    struct Case {
        const char* json;
        QString message;
    };
    // A wrong schemaVersion or format gives formatMessage; a missing name, an entry without
    // aliases, a top-level array and truncated input give jsonMessage; a newline in a term fails
    // item validation.
    const Case cases[] = {
        {R"({"format":"parlo-dictionary","schemaVersion":1,"name":"n","version":0,"entries":[]})", u"辞書名は 1〜100 文字、バージョンは 1 以上にしてください。"_s},
        {R"({"format":"parlo-dictionary","schemaVersion":2,"name":"n","entries":[]})", formatMessage},
        {R"({"format":"other","schemaVersion":"broken","name":"n","entries":[]})", formatMessage},
        {R"({"format":"parlo-dictionary","schemaVersion":1,"entries":[]})", jsonMessage},
        {R"({"format":"parlo-dictionary","schemaVersion":1,"name":"n","entries":[{"term":"T"}]})", jsonMessage},
        {R"({"format":"parlo-dictionary","schemaVersion":1,"name":"n","entries":[{"aliases":[],"term":"a\nb"}]})", u"単語・読み・辞書名に制御文字や改行は使えません。"_s},
        {R"([1, 2])", jsonMessage},
        {R"({"format":)", jsonMessage},
    };
    for (const Case& c : cases) {
        const auto package = read(c.json);
        ASSERT_FALSE(package.hasValue()) << c.json;
        EXPECT_EQ(package.error().message, c.message) << c.json;
    }
}

TEST(ExchangeFiles, ChecksSizeEncodingAndExtension)
{
    // Exactly maximumFileBytes bytes is accepted; one byte more fails on size even though "\xff"
    // is not UTF-8, so size is checked before encoding.
    QByteArray exactText = QByteArray(maximumFileBytes - 1, ' ') + "x";
    EXPECT_TRUE(readExchangeFile(exactText, u"txt"_s).hasValue());
    EXPECT_EQ(readFailure(exactText + "\xff", u"txt"_s), u"辞書ファイルは 1 MiB 以下にしてください。"_s);

    const QString utf8Message = u"UTF-8 の辞書ファイルを選んでください。"_s;
    // A UTF-16 mark, an overlong form, an encoded surrogate and a cut-off sequence; each fails on
    // encoding despite the ".exe" extension, so encoding is checked before the extension.
    for (const QByteArray& bytes : {QByteArray("\xff\xfe"), QByteArray("a\xc0\xaf"), QByteArray("\xed\xa0\x80"),
                                    QByteArray("\xe3\x81")})
        EXPECT_EQ(readFailure(bytes, u"exe"_s), utf8Message) << bytes.toHex().toStdString();

    EXPECT_EQ(readFailure("x", u"exe"_s), u"JSON・CSV・TXT の辞書ファイルを選んでください。"_s);
    EXPECT_EQ(readFailure("x", u""_s), u"JSON・CSV・TXT の辞書ファイルを選んでください。"_s);
    EXPECT_TRUE(readExchangeFile("x", u"TxT"_s).hasValue());
    // The file dialogs offer exactly the extensions read here.
    const QString wrongKind = u"JSON・CSV・TXT の辞書ファイルを選んでください。"_s;
    EXPECT_EQ(exchangeFileExtensions(), (QStringList{u"json"_s, u"csv"_s, u"txt"_s}));
    // Each offered extension gets past the extension check with "{", even though the later parse
    // may still fail.
    for (const QString& extension : exchangeFileExtensions())
        EXPECT_NE(readFailure("{", extension), wrongKind) << extension.toStdString();
    // Near misses of the accepted extensions are refused as the wrong kind.
    for (const QString& other : {u"asc"_s, u",v"_s, u"tsv"_s})
        EXPECT_EQ(readFailure("x", other), wrongKind) << other.toStdString();

    // A byte-order mark is dropped for every format.
    const QByteArray bom = "\xef\xbb\xbf";
    for (const auto& [body, extension] : {std::pair{QByteArray("aliases,term\na,A"), u"csv"_s},
                                          std::pair{QByteArray("a=A"), u"txt"_s},
                                          std::pair{QByteArray(R"({"format":"parlo-dictionary","schemaVersion":1,"name":"CSV の辞書","entries":[{"aliases":["a"],"term":"A"}]})"), u"json"_s}}) {
        const auto plain = readExchangeFile(body, extension);
        const auto marked = readExchangeFile(bom + body, extension);
        ASSERT_TRUE(plain.hasValue() && marked.hasValue()) << extension.toStdString();
        EXPECT_EQ(marked->entries, plain->entries);
        EXPECT_EQ(marked->entries, (QList<Item>{{{u"a"_s}, u"A"_s}}));
    }
    // Only one mark is dropped; a second one is a control character.
    EXPECT_EQ(readFailure(bom + bom + "a=A", u"txt"_s), u"辞書に使用できない制御文字が含まれています。"_s);
}

TEST(ExchangeFiles, ReadsCsv)
{
    // The header is trimmed and matched case-insensitively; CRLF, LF and a lone CR end records;
    // quoted fields keep commas and doubled quotes; "|" splits readings only outside the term; an
    // empty first field gives no readings; the blank line and the lone `""` record give no entry.
    const auto package = readExchangeFile(" Aliases , TERM \r\n\"a,b|c\",\"Say \"\"hi\"\"\"\n,Zoom\n\n|x,Y\r\"\"", u"csv"_s);
    ASSERT_TRUE(package.hasValue()) << package.error().message.toStdString();
    EXPECT_EQ(package->name, u"CSV の辞書"_s);
    EXPECT_EQ(package->version, 1);
    EXPECT_EQ(package->entries, (QList<Item>{{{u"a,b"_s, u"c"_s}, u"Say \"hi\""_s},
                                             {{}, u"Zoom"_s},
                                             {{u""_s, u"x"_s}, u"Y"_s}}));

    struct Case {
        QByteArray csv;
        QString message;
    };
    // The header must be exactly two columns in order; spaces before or after a quote and a quote
    // inside an unquoted field are refused, and a newline inside quotes parses but then fails item
    // validation.
    const Case cases[] = {
        {"", headerMessage},
        {"term,aliases\n", headerMessage},
        {"aliases,term,extra\n", headerMessage},
        {"aliases,term\na,b,c\n", u"CSV は各行を「読み,正しい表記」の 2 列にしてください。"_s},
        {"aliases,term\nonly\n", u"CSV は各行を「読み,正しい表記」の 2 列にしてください。"_s},
        {"aliases,term\na, \"b\"\n", quoteMessage},
        {"aliases,term\n\"a\" ,b\n", quoteMessage},
        {"aliases,term\na\"b,c\n", quoteMessage},
        {"aliases,term\n\"a,b\n", u"CSV の引用符が閉じられていません。"_s},
        {"aliases,term\na,\"line\nbreak\"\n", u"単語・読み・辞書名に制御文字や改行は使えません。"_s},
        {"aliases,term\na,b\tc\n", u"辞書に使用できない制御文字が含まれています。"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readFailure(c.csv, u"csv"_s), c.message) << c.csv.toStdString();
}

TEST(ExchangeFiles, CountsCsvRecordsWithTheHeader)
{
    // Even-numbered records are "a,A" and odd ones are blank, so csv(2000) has 2,000 records but
    // only 1,000 entries.
    const auto csv = [](int records) {
        QByteArray text = "aliases,term\n";
        for (int i = 0; i < records; ++i)
            text += i % 2 ? "\n" : "a,A\n";
        return text;
    };
    EXPECT_TRUE(readExchangeFile(csv(2000), u"csv"_s).hasValue());
    // 2,001 records fail although only 1,001 are entries, so the limit counts records, blank ones
    // included.
    EXPECT_EQ(readFailure(csv(2001), u"csv"_s), u"一度に読み込める辞書は 2,000 件までです。"_s);
    // parseExchangeCSV returns raw records with the header first; a lone `""` is one record
    // holding one empty field.
    const auto records = parseExchangeCSV(u"aliases,term\n\"\""_s);
    ASSERT_TRUE(records.hasValue());
    EXPECT_EQ(*records, (QList<QStringList>{{u"aliases"_s, u"term"_s}, {u""_s}}));
}

TEST(ExchangeFiles, ReadsText)
{
    // The comment line is skipped; a line is trimmed as a whole, split at its first "=", and its
    // readings split on "|" without trimming, so "a | b" keeps its inner spaces and "a||b" keeps
    // an empty reading.
    const auto package = readExchangeFile("# c\n  a | b=T=U \r\nZoom\n=X\na||b=Y\n", u"txt"_s);
    ASSERT_TRUE(package.hasValue());
    EXPECT_EQ(package->name, u"テキストの辞書"_s);
    EXPECT_EQ(package->entries, (QList<Item>{{{u"a "_s, u" b"_s}, u"T=U"_s},
                                             {{}, u"Zoom"_s},
                                             {{u""_s}, u"X"_s},
                                             {{u"a"_s, u""_s, u"b"_s}, u"Y"_s}}));
    EXPECT_EQ(readFailure("a=A\tB", u"txt"_s), u"辞書に使用できない制御文字が含まれています。"_s);
    // U+2028 is refused as a control character in text files instead of being read as a line end.
    EXPECT_EQ(readFailure("a=A\u2028B", u"txt"_s), u"辞書に使用できない制御文字が含まれています。"_s);
    QByteArray many;
    // 2,001 one-word lines, one over the 2,000-entry limit.
    for (int i = 0; i < 2001; ++i)
        many += "x\n";
    EXPECT_EQ(readFailure(many, u"txt"_s), u"一度に読み込める辞書は 2,000 件までです。"_s);
}

} // namespace
