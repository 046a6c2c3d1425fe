/*
 * Tests the pure logic behind the vocabulary editor: rewriting or removing a single row of the
 * dictionary text, deletion and edit notices, origin labels, the rows and counts the editor lists,
 * validation of the entry sheet, and the bulk editor's working copy. Most functions take the
 * current text together with a VocabularyDocument parsed earlier. The tests expect them to refuse
 * whenever the two no longer match, so a view of an older text never overwrites a newer one. Cases
 * are tables run in loops, with the case name attached to each failure.
 */
#include "ui/vocabulary/VocabularyEditorLogic.h"
#include "support/QtPrinters.h"
#include "ui/vocabulary/VocabularyBulkEdit.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;

namespace {

// --- One-row rewrites ----------------------------------------------------------------

struct RowEditCase {
    const char* name;
    QString text;
    // rowId counts every line from zero, comments and blanks included. In "blank lines count" the
    // row is at 2, after two empty lines, and 0 on a comment line is no row at all.
    qsizetype rowId;
    // nullopt deletes the row together with its line ending; a value replaces only the row's
    // characters and keeps its ending.
    std::optional<QString> line;
    // nullopt here means the edit is expected to be refused.
    std::optional<QString> expected;
};

TEST(EditedDictionaryText, RewritesOnlyTheRowsCharacters)
{
    // Deletion takes the row's own break with it, so the CR LF text loses the whole middle line. A
    // last row without a terminator leaves the break before it in place, so あ=A\n remains. The
    // astral case checks that ranges are in UTF-16 units, where each astral character counts
    // twice.
    const RowEditCase cases[] = {
        {"comments around", u"# a\nあ=A\n# b"_s, 1, std::nullopt, u"# a\n# b"_s},
        {"comments around, replaced", u"# a\nあ=A\n# b"_s, 1, u"い=B"_s, u"# a\nい=B\n# b"_s},
        {"CR LF kept", u"あ=A\r\nい=B\r\nう=C\r\n"_s, 1, u"え=E"_s, u"あ=A\r\nえ=E\r\nう=C\r\n"_s},
        {"CR LF deleted whole", u"あ=A\r\nい=B\r\nう=C"_s, 1, std::nullopt, u"あ=A\r\nう=C"_s},
        {"last line without terminator", u"あ=A\nい=B"_s, 1, std::nullopt, u"あ=A\n"_s},
        {"blank lines count", u"\n\nあ=A\n"_s, 2, std::nullopt, u"\n\n"_s},
        // UTF-16 ranges after astral characters (two units each).
        {"astral before", u"𠮷野家=𠮷\n😀=Smile\nX"_s, 1, u"にこ=Smile"_s, u"𠮷野家=𠮷\nにこ=Smile\nX"_s},
        {"not a row", u"# a\nあ=A"_s, 0, std::nullopt, std::nullopt},
    };
    for (const RowEditCase& c : cases) {
        // The document is parsed from the same text, so every case here starts from a snapshot
        // that is still current.
        const VocabularyDocument document(c.text);
        EXPECT_EQ(editedDictionaryText(c.rowId, c.line, c.text, document), c.expected) << c.name;
    }
}

TEST(EditedDictionaryText, RefusesAStaleSnapshot)
{
    const VocabularyDocument document(u"あ=A\nい=B"_s);
    // The document was parsed from two lines but the text now has three, so the edit is refused
    // even though row 1 looks the same in both.
    EXPECT_EQ(editedDictionaryText(1, std::nullopt, u"あ=A\nい=B\nう=C"_s, document), std::nullopt);
    // Canonically equal but not the same units: the ranges would not fit, so it is stale too.
    const VocabularyDocument composed(u"ガ=G\nい=B"_s);
    // The text spells the first character as a base letter plus a combining mark, one UTF-16 unit
    // longer than the precomposed form the document was parsed from.
    EXPECT_EQ(editedDictionaryText(1, std::nullopt, u"カ\u3099=G\nい=B"_s, composed), std::nullopt);
}

TEST(EditorDeletion, DeletesOrAsksToPickAgain)
{
    const QString text = u"# note\nこーでっくす=Codex\n"_s;
    const VocabularyDocument document(text);
    // picking builds a draft from the first parsed row, the entry that sits under the comment
    // line.
    const auto draft = VocabularyEditDraft::picking(document, document.rows.first());
    EXPECT_EQ(deletionQuestion(draft.row.entry.term), u"「Codex」を削除しますか？"_s);

    // Confirming against the text the draft came from removes the row and its line break and keeps
    // the comment line.
    const DeletionOutcome done = confirmedDeletion(draft, text);
    EXPECT_EQ(done.text, u"# note\n"_s);
    EXPECT_EQ(done.notice, u"「Codex」を削除しました。"_s);

    // One extra character since the draft was made gives no text, and a notice asking the user to
    // pick the word again.
    const DeletionOutcome stale = confirmedDeletion(draft, text + u"X"_s);
    EXPECT_EQ(stale.text, std::nullopt);
    EXPECT_EQ(stale.notice, u"辞書が更新されました。削除する単語をもう一度選んでください。"_s);
}

// --- Origins, off rows and counts ------------------------------------------------------

TEST(EditorOriginLabels, NamePacksByShortName)
{
    using O = DictionaryOrigin;
    // A personal origin gets no label, whether on or off. Packs are named by their short names
    // joined in list order, with an off marker, and an unknown pack id falls back to a generic
    // pack name.
    const struct {
        DictionaryOrigin origin;
        bool off;
        std::optional<QString> label;
    } cases[] = {
        {O::personal(), false, std::nullopt},
        {O::personal(), true, std::nullopt},
        {O::imported(), true, u"読み込み"_s},
        {O::edited(), false, u"編集済み"_s},
        {O::pack({u"basic"_s}), false, u"パック：基本"_s},
        {O::pack({u"basic"_s}), true, u"パック：基本（オフ）"_s},
        {O::pack({u"ai-development"_s, u"basic"_s}), false, u"パック：AI・開発・基本"_s},
        {O::pack({u"retired"_s}), false, u"パック：パック"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(originLabel(c.origin, c.off), c.label) << c.label.value_or(u"none"_s).toStdString();
}

// Builds a ledger entry with the given items and on/off state; the first field is the same for
// every pack in these tests.
DictionaryPackLedger::Installed installedPack(QList<DictionaryPackLedger::Item> items, bool enabled)
{
    return {1, enabled, std::move(items)};
}

TEST(EditorContent, ListsRowsWithOriginsOffStateAndCounts)
{
    // shared is in two packs, one switched off and one on; alone is only in the switched-off pack.
    const DictionaryPackLedger::Item shared{{u"し"_s}, u"Shared"_s};
    const DictionaryPackLedger::Item alone{{u"ひ"_s}, u"Alone"_s};
    DictionaryPackLedger ledger;
    ledger.packs.insert(u"basic"_s, installedPack({shared, alone}, false));
    ledger.packs.insert(u"youtube-video"_s, installedPack({shared}, true));
    // An imported item with no readings, which matches the bare Mine line.
    ledger.imported = {{{}, u"Mine"_s}};

    const QString text = u"# comment\nし=Shared\nひ=Alone\nMine\nbroken=\n"_s;
    const VocabularyEditorContent content = vocabularyEditorContent(text, ledger);
    ASSERT_EQ(content.rows.size(), 3);
    // Shared with a pack that is on: drawn normally.
    EXPECT_EQ(content.rows[0].id, 1);
    EXPECT_FALSE(content.rows[0].off);
    // The label lists every pack that holds the row, in this case both, and has no off marker
    // because one of them is on.
    EXPECT_EQ(content.rows[0].originLabel, u"パック：基本・YouTube"_s);
    // alone is only in the switched-off pack, so the row is drawn off and its label carries the
    // marker.
    EXPECT_TRUE(content.rows[1].off);
    EXPECT_EQ(content.rows[1].originLabel, u"パック：基本（オフ）"_s);
    EXPECT_EQ(content.rows[1].deleteAccessibleName, u"Aloneを削除"_s);
    // A term without readings is a proper-noun hint with an empty tooltip.
    EXPECT_TRUE(content.rows[2].isProperNounHint);
    EXPECT_EQ(content.rows[2].readings, u"固有名詞のヒント"_s);
    EXPECT_EQ(content.rows[2].readingsToolTip, QString());
    EXPECT_EQ(content.rows[2].originLabel, u"読み込み"_s);

    // Three rows against the 800 limit, plus a separate count of the one row whose only pack is
    // off.
    EXPECT_EQ(content.countText, u"3 / 800件 · うちオフのパック1件"_s);
    EXPECT_EQ(content.issueLine, u"5行目：単語と読みを100文字以内で入力してください。「まとめて編集」で確認できます。"_s);
}

TEST(EditorContent, EmptyTextAndReadingsCell)
{
    // Empty text with an empty ledger gives no rows, no off-pack part in the count and no issue
    // line.
    const VocabularyEditorContent empty = vocabularyEditorContent({}, {});
    EXPECT_TRUE(empty.rows.isEmpty());
    EXPECT_EQ(empty.countText, u"0 / 800件"_s);
    EXPECT_EQ(empty.issueLine, std::nullopt);

    const VocabularyEditorContent one = vocabularyEditorContent(u"こーでっくす|コーデックス=Codex"_s, {});
    // Several readings are joined with a spaced slash, both in the cell and in its tooltip.
    EXPECT_EQ(one.rows.first().readings, u"こーでっくす / コーデックス"_s);
    EXPECT_EQ(one.rows.first().readingsToolTip, u"こーでっくす / コーデックス"_s);
    // A row that no ledger entry knows of gets no origin label.
    EXPECT_EQ(one.rows.first().originLabel, std::nullopt);
    // The minimum height grows with the row count: 3 rows give 174 and 6 give 300, which is 42 per
    // added row between these two.
    EXPECT_EQ(wordListMinimumHeight(3), 174);
    EXPECT_EQ(wordListMinimumHeight(6), 300);
}

// --- The entry edit sheet --------------------------------------------------------------

struct EditCase {
    const char* name;
    QString readings;
    QString term;
    core::Expected<QString> expected;
};

TEST(EntryEdit, ValidatesAndRewritesTheRow)
{
    const QString text = u"# mine\nこーでっくす=Codex\r\nくろーど|claude=Claude\nNotion"_s;
    const VocabularyDocument document(text);
    // The Codex row's id is taken from the parsed document, so the table does not depend on how
    // ids are numbered.
    const qsizetype codex = document.rows[0].id;
    // with rebuilds the whole text with only the Codex line replaced, keeping the CR LF after it
    // and every other line as it was.
    const auto with = [](const QString& line) { return u"# mine\n"_s + line + u"\r\nくろーど|claude=Claude\nNotion"_s; };
    // Readings and the term are trimmed and empty reading pieces are dropped. A reading that
    // another term already uses is refused without regard to letter case, but full-width letters
    // count as different. The term that owns a reading may keep it. An = among the readings, or a
    // leading # in the term, is refused.
    const EditCase cases[] = {
        {"unchanged fields give the canonical line", u"こーでっくす"_s, u"Codex"_s, text},
        {"no readings: a proper-noun hint", u""_s, u"Codex"_s, with(u"Codex"_s)},
        {"trimmed, empty pieces dropped", u" こ | |コ "_s, u" Codex "_s, with(u"こ|コ=Codex"_s)},
        {"another term's reading", u"くろーど"_s, u"Codex"_s,
         core::fail(u"「くろーど」はすでに「Claude」の読みとして登録されています。"_s)},
        {"case is ignored", u"x|CLAUDE"_s, u"Codex"_s,
         core::fail(u"「CLAUDE」はすでに「Claude」の読みとして登録されています。"_s)},
        {"width is not", u"ｃｌａｕｄｅ"_s, u"Codex"_s, with(u"ｃｌａｕｄｅ=Codex"_s)},
        {"the same term may share it", u"くろーど"_s, u"Claude"_s, with(u"くろーど=Claude"_s)},
        {"line format", u"こ=こ"_s, u"Codex"_s,
         core::fail(u"単語に「=」「|」や改行は使えません。読みを複数指定する場合は「|」で区切ってください。"_s)},
        {"comment", u""_s, u"#Codex"_s, core::fail(u"先頭の「#」はコメントになるため、単語の登録には使えません。"_s)},
    };
    for (const EditCase& c : cases) {
        const auto result = validatedEditText(codex, c.readings, c.term, text, document);
        // ASSERT stops the case before the loop dereferences the wrong side of an unexpected
        // success or failure.
        ASSERT_EQ(result.hasValue(), c.expected.hasValue()) << c.name;
        if (result)
            EXPECT_EQ(*result, *c.expected) << c.name;
        else
            EXPECT_EQ(result.error().message, c.expected.error().message) << c.name;
    }
}

TEST(EntryEdit, TheNoticeNamesTheTermAndAChangedSpelling)
{
    const struct {
        const char16_t* before;
        const char16_t* typed;
        const char16_t* notice;
    } cases[] = {
        {u"Codex", u"Codex", u"「Codex」を変更しました。"},
        {u"Codex", u"  Codex ", u"「Codex」を変更しました。"},
        {u"A", u"AB", u"「A」を「AB」に変更しました。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entryEditedNotice(QString::fromUtf16(c.before), QString::fromUtf16(c.typed)),
                  QString::fromUtf16(c.notice));
}

TEST(EntryEdit, RefusesWhenTheTextChangedEvenForAnUnchangedLine)
{
    const QString text = u"こーでっくす=Codex"_s;
    const VocabularyDocument document(text);
    // The line itself is unchanged, but the text has one appended line since parsing, so the edit
    // is refused as stale.
    const auto result = validatedEditText(0, u"こーでっくす"_s, u"Codex"_s, text + u"\nNew"_s, document);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, u"辞書が更新されました。閉じてから、もう一度この単語を開いてください。"_s);

    EXPECT_EQ(entryEditFields(document.rows[0].entry).readings, u"こーでっくす"_s);
    // Several readings are shown joined with |, the same separator the line itself uses.
    EXPECT_EQ(entryEditFields({{u"a"_s, u"b"_s}, u"T"_s}).readings, u"a|b"_s);
    // A term made only of an ASCII space, an ideographic space and a newline counts as empty.
    EXPECT_FALSE(entryEditHasTerm(u" \u3000\n"_s));
    EXPECT_TRUE(entryEditHasTerm(u" T "_s));
}

// --- The bulk editor -------------------------------------------------------------------

TEST(BulkEdit, KeepsTheWorkingCopyWhileCollapsedAndDropsItOnCancel)
{
    VocabularyBulkEdit bulk;
    bulk.showBulkEditor = true;
    // Loading while the editor is shown and no draft exists copies the text into the draft. Once a
    // draft exists, later loads keep it, whether the editor is shown or not.
    bulk.loadBulkDraft(true, u"あ=A"_s);
    EXPECT_EQ(bulk.bulkDraft, u"あ=A"_s);
    // hasChanges compares the draft with the text it was loaded from.
    EXPECT_FALSE(bulk.hasChanges());
    bulk.bulkDraft += u"\nB"_s;
    EXPECT_TRUE(bulk.hasChanges());

    // Collapsed with the header and opened again: the typed text is still there.
    bulk.showBulkEditor = false;
    bulk.loadBulkDraft(false, u"changed elsewhere"_s);
    bulk.showBulkEditor = true;
    bulk.loadBulkDraft(true, u"changed elsewhere"_s);
    EXPECT_EQ(bulk.bulkDraft, u"あ=A\nB"_s);

    // Cancelling hides the editor and forgets the draft, so the next load takes the newer text.
    bulk.cancelBulkEdit();
    EXPECT_FALSE(bulk.showBulkEditor);
    bulk.loadBulkDraft(true, u"changed elsewhere"_s);
    EXPECT_EQ(bulk.bulkDraft, u"changed elsewhere"_s);
}

TEST(BulkEdit, SavesExactlyAsTypedOnlyOverTheLoadedText)
{
    VocabularyBulkEdit bulk;
    bulk.loadBulkDraft(true, u"あ=A"_s);
    bulk.bulkDraft = u"# comment\r\n\r\nあ=A\nB  "_s;
    // Any change since loading refuses, even one the working copy contains.
    EXPECT_EQ(bulk.saveBulkDraft(u"あ=A\nB"_s), std::nullopt);
    EXPECT_EQ(bulk.bulkProblem, u"辞書が更新されました。変更内容を控え、閉じてからもう一度開いてください。"_s);

    bulk.showBulkEditor = true;
    // Against the loaded text, the draft comes back exactly as typed, including the CR LF, the
    // blank line and the trailing spaces. The save also closes the editor and drops the draft.
    EXPECT_EQ(bulk.saveBulkDraft(u"あ=A"_s), u"# comment\r\n\r\nあ=A\nB  "_s);
    EXPECT_FALSE(bulk.showBulkEditor);
    EXPECT_FALSE(bulk.hasBulkDraft);

    bulk.loadBulkDraft(true, u"あ=A"_s);
    bulk.bulkDraft.clear();
    // An emptied draft saves as an empty string, not as a refusal.
    EXPECT_EQ(bulk.saveBulkDraft(u"あ=A"_s), QString());
}

TEST(BulkEdit, RefusesWhatTheValidationRefuses)
{
    // Builds count distinct entries, each with its own reading and term, so only the count can
    // fail validation.
    const auto lines = [](int count) {
        QStringList result;
        for (int i = 0; i < count; ++i)
            result.append(u"よみ"_s + QString::number(i) + u"=T"_s + QString::number(i));
        return result.join(u'\n');
    };
    VocabularyBulkEdit bulk;
    bulk.loadBulkDraft(true, {});
    bulk.bulkDraft = lines(801);
    // 801 entries exceed the 800 limit and are refused with its message; exactly 800 pass.
    EXPECT_EQ(bulk.saveBulkDraft({}), std::nullopt);
    EXPECT_EQ(bulk.bulkProblem, u"辞書は800件までです。"_s);
    bulk.bulkDraft = lines(800);
    EXPECT_TRUE(bulk.saveBulkDraft({}).has_value());
}

} // namespace
