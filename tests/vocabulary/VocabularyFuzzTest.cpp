// Random and mutated input into every reader of outside data: nothing may crash, hang
// or break the readers' own limits. Bounded and seeded, so it runs in CI.
#include "vocabulary/DictionaryPackRecovery.h"
#include "vocabulary/ExchangeFiles.h"
#include "vocabulary/ImportPreview.h"
#include "vocabulary/VocabularyInsertion.h"
#include "vocabulary/VocabularyMatching.h"

#include "core/Characters.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

const QList<QByteArray> seeds = {
    R"({"format":"parlo-dictionary","schemaVersion":1,"name":"n","version":2,"entries":[{"aliases":["くろーど","gpt"],"term":"Claude"},{"aliases":[],"term":"Zoom"}]})",
    "aliases,term\n\"a,b|c\",\"Say \"\"hi\"\"\"\n,Zoom\n|x,Y\r\n",
    "# comment\n  a | b=T=U \r\nZoom\n=X\nクロード|ｸﾛｰﾄﾞ=Claude\n\u3000#x\n",
    R"({"schemaVersion":1,"packs":{"basic":{"enabled":false,"items":[{"aliases":["ぱ"],"term":"P"}],"version":2}},"imported":[],"edited":[]})",
};

// Pieces that matter to the formats, inserted at random.
const QList<QByteArray> tokens = {"\"", ",", "\n", "\r", "\r\n", "=", "|", "#", "{", "}", "[", "]", ":", "\\", "\\u0000",
                                  "\xef\xbb\xbf", "\xff", "\xe3\x81", "\xe2\x80\xa8", "\t", " ", "\xe3\x80\x80", "(", ")",
                                  ".*", "\xcc\x81", "\xf0\x9f\x98\x80", "null", "1e999", "-1"};

// Applies one to six random edits, each one of five kinds: overwrite a byte, insert a token,
// delete up to seven bytes, cut off the tail, or copy a slice of up to 39 bytes from the buffer to
// the chosen position.
QByteArray mutated(QByteArray bytes, QRandomGenerator& random)
{
    const int steps = 1 + random.bounded(6);
    for (int step = 0; step < steps; ++step) {
        // Position 0 is the only place an edit can go in an empty buffer.
        const qsizetype at = bytes.isEmpty() ? 0 : random.bounded(int(bytes.size()));
        switch (random.bounded(5)) {
        case 0:
            if (!bytes.isEmpty())
                bytes[at] = char(random.bounded(256));
            break;
        case 1:
            bytes.insert(at, tokens[random.bounded(int(tokens.size()))]);
            break;
        case 2:
            // A length past the end removes only up to the end.
            bytes.remove(at, random.bounded(8));
            break;
        case 3:
            bytes.truncate(at);
            break;
        default:
            // The slice may start at size(), which gives an empty slice.
            bytes.insert(at, bytes.mid(random.bounded(int(bytes.size()) + 1), random.bounded(40)));
            break;
        }
    }
    return bytes;
}

QByteArray randomBytes(QRandomGenerator& random)
{
    // Between 0 and 199 bytes of any value, so invalid UTF-8 and zero bytes both occur.
    QByteArray bytes(random.bounded(200), Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

void exercise(const QByteArray& bytes, const QString& vocabularyText)
{
    // The same bytes go through each reader, chosen by extension. A failed read must still explain
    // itself with a message.
    for (const QString& extension : {u"json"_s, u"csv"_s, u"txt"_s}) {
        const auto package = readExchangeFile(bytes, extension);
        if (!package) {
            EXPECT_FALSE(package.error().message.isEmpty());
            continue;
        }
        // No successful read holds more entries than the exchange limit.
        EXPECT_LE(package->entries.size(), VocabularyExchange::maximumItems);
        const auto preview = buildImportPreview(*package, vocabularyText);
        EXPECT_EQ(preview.source, vocabularyText);
        EXPECT_EQ(preview.rows.size(), package->entries.size());
        // An import only appends to the existing vocabulary text and never rewrites what is there.
        EXPECT_TRUE(preview.mergedSource.startsWith(vocabularyText));
        // What an import adds parses back into entries.
        EXPECT_LE(parseVocabulary(preview.mergedSource).issues.size(), parseVocabulary(vocabularyText).issues.size());
        if (auto written = writeExchangeFile(*package)) {
            EXPECT_TRUE(readExchangeFile(*written, u"json"_s).hasValue());
        }
    }
    // The same bytes are also read as vocabulary text; invalid UTF-8 becomes replacement
    // characters.
    const QString text = QString::fromUtf8(bytes);
    const Vocabulary vocabulary = parseVocabulary(text);
    EXPECT_LE(vocabulary.entries.size(), Vocabulary::maximumEntries);
    // Whatever the parser accepts must also build a matching pattern without an issue.
    EXPECT_FALSE(vocabularyMatchingIssue(vocabulary.entries).has_value());
    applyVocabulary(text, vocabulary);
    const VocabularyDocument document(text);
    // Applying no row edits gives back the text unchanged, and no row range reaches past the
    // text's end.
    EXPECT_EQ(document.applyingRowEdits({}), text);
    for (const auto& row : document.rows)
        EXPECT_LE(row.fullRange.end, text.size());
    // An insertion reported as done always shows in the parsed vocabulary.
    const QString term = text.mid(8, 12);
    // The first 8 characters serve as the reading and the next 12 as the term. For short inputs,
    // either may be empty.
    const auto insertion = insertVocabularyEntry(text.left(8), term, vocabularyText);
    if (insertion.outcome.kind == VocabularyInsertion::Kind::Added || insertion.outcome.kind == VocabularyInsertion::Kind::Merged) {
        // The term is looked up in the trimmed, normalised form under which the test expects it to
        // be stored.
        const QString stored = normalizeVocabularyText(core::Characters::trimmedWhitespaceAndNewlines(term));
        EXPECT_TRUE(parseVocabulary(insertion.text).terms().contains(stored));
    }
    (void)VocabularyExchange::validateDictionaryText(text);
    (void)DictionaryPackLedger::decode(bytes);
    const auto ledger = DictionaryPacks::recoverLedger(text);
    (void)DictionaryPacks::activeText(text, ledger);
}

TEST(VocabularyFuzz, RandomAndMutatedInputNeverBreaksTheReaders)
{
    // A fixed seed replays the same 1000 inputs on every run, so any failure reproduces.
    QRandomGenerator random(20240601);
    const QString vocabularyText = u"くろーど=Claude\nZoom\n# note\r\nぱるろ|パルロ=Parlo"_s;
    for (int round = 0; round < 1000; ++round) {
        // Every fourth round uses purely random bytes, and the other rounds mutate a randomly
        // picked seed.
        const QByteArray bytes = round % 4 == 3 ? randomBytes(random) : mutated(seeds[random.bounded(int(seeds.size()))], random);
        exercise(bytes, vocabularyText);
        // The test stops at the first failing round and prints that round's bytes in hex so the
        // input can be replayed, rather than piling up failures from later rounds.
        if (HasFailure()) {
            ADD_FAILURE() << "round " << round << ": " << bytes.toHex().toStdString();
            return;
        }
    }
}

} // namespace
