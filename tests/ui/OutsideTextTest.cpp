#include "VocabularyScreenFixture.h"

#include "ui/settings/ShortcutRecorderRow.h"
#include "ui/vocabulary/VocabularyImportSheet.h"
#include "ui/vocabulary/VocabularySharingView.h"

#include "shortcuts/KeyCodes.h"

#include <QAbstractButton>
#include <QFile>
#include <QKeySequence>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;
using namespace parlo::test;

namespace {

// What a button shows once Qt has read its mnemonic marks: a lone "&" marks the next
// letter and is not drawn, "&&" is a plain "&".
QString shownText(const QAbstractButton& button)
{
    const QString text = button.text();
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'&')
            shown += text.at(i);
        else if (i + 1 < text.size() && text.at(i + 1) == u'&')
            shown += text.at(++i);
    }
    return shown;
}

// Text from outside (a file's dictionary name, a stored key's label) reaches buttons as
// it is: an "&" in it is shown and never turns into a keyboard shortcut.
TEST(OutsideText, AnAmpersandOnAButtonIsShownNotMadeAShortcut)
{
    VocabularyScreenFixture fixture;
    QTemporaryDir folder;
    QFile file(folder.filePath(u"rd.json"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"format":"parlo-dictionary","schemaVersion":1,"name":"R&D辞書","version":1,)"
               R"("entries":[{"aliases":["あーるでぃー"],"term":"R&D"}]})");
    file.close();
    VocabularySharingView sharing(fixture.vocabulary, fixture.dialogs, true);
    sharing.readImportFile(file.fileName());
    ASSERT_NE(sharing.importSheet(), nullptr);
    child<QPushButton>(sharing.importSheet(), u"addButton"_s)->click();
    auto* undo = child<QAbstractButton>(&sharing, u"undoButton"_s);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(shownText(*undo), u"「R&D辞書」からの追加を取り消す"_s);
    EXPECT_TRUE(QKeySequence::mnemonic(undo->text()).isEmpty());

    ShortcutCaptures captures;
    std::optional<KeyCombo> stored = KeyCombo{18, KeyModifier::control, u"&"_s};
    ShortcutRecorderRow row(u"録音キー"_s, {[&] { return stored; }, [&](std::optional<KeyCombo> combo) { stored = combo; }},
                            captures);
    EXPECT_EQ(shownText(*row.captureButton()), stored->displayLabel());
    EXPECT_TRUE(QKeySequence::mnemonic(row.captureButton()->text()).isEmpty());
}

} // namespace
