/*
 * Tests the translation settings page on a session fixture that supplies the model, the stored
 * defaults and a history folder. page() builds the session, then builds the page. The page gets a
 * factory for its model section, which here makes a plain label. Each call replaces the previous
 * page. The tests cover the shortcut picker and the recorder row it adds, locking controls while
 * translating, and clearing history through a confirmation dialog. Clearing must delete the
 * history file and its set-aside copies while other files in the folder survive.
 */
#include "SettingsFixture.h"
#include "SettingsTestSupport.h"

#include "support/QtPrinters.h"
#include "ui/design/StyledLabel.h"
#include "ui/settings/ShortcutRecorderRow.h"
#include "ui/settings/TranslationSettings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ui;
using test::choose;
using test::shown;

namespace {

struct Translation : test::SessionFixture, ::testing::Test {
    TranslationSettings& page()
    {
        build();
        // The third argument builds the model section; a plain label is enough, because only its
        // enabling is checked.
        view = std::make_unique<TranslationSettings>(*model, captures, [] { return new QLabel(u"翻訳モデル"_s); });
        return *view;
    }

    // Writes a small JSON array into the history folder. A failed ASSERT here only returns from
    // this helper, so the test goes on.
    void writeFile(const QString& name)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[]");
    }

    // Finds a confirmation button by its visible text, or returns null when no button has that
    // text.
    QAbstractButton* dialogButton(const QString& title)
    {
        for (QAbstractButton* button : view->confirmation()->buttons()) {
            if (button->text() == title)
                return button;
        }
        return nullptr;
    }

    ShortcutCaptures captures;
    std::unique_ptr<TranslationSettings> view;
};

TEST_F(Translation, ShortcutChoiceAndItsRecorder)
{
    TranslationSettings& settings = page();
    EXPECT_EQ(test::itemTexts(*settings.shortcutPicker()),
              (QStringList{u"Ctrl+Alt+T"_s, u"Super+Shift+T"_s, u"自分で決めたキー"_s, u"使わない"_s}));
    choose(*settings.shortcutPicker(), u"自分で決めたキー"_s);
    // The custom entry is stored as "custom".
    EXPECT_EQ(defaults.object("translateShortcut"), platform::SettingValue("custom"));
    ASSERT_NE(settings.recorderRow(), nullptr);
    // The recorder row appears directly under the picker, as the second item of the page's layout.
    EXPECT_EQ(static_cast<QVBoxLayout*>(settings.layout())->indexOf(settings.recorderRow()), 1);
    choose(*settings.shortcutPicker(), u"使わない"_s);
    EXPECT_EQ(defaults.object("translateShortcut"), platform::SettingValue("off"));
    // Turning the shortcut off removes the recorder row entirely, so its pointer becomes null.
    EXPECT_EQ(settings.recorderRow(), nullptr);

    settings.historyToggle()->click();
    // The first toggle turns history keeping off, so history is on by default.
    EXPECT_EQ(defaults.object("translationHistory"), platform::SettingValue(false));
}

TEST_F(Translation, WhileBusyTheShortcutAndModelAreLockedButTheHistoryIsNot)
{
    TranslationSettings& settings = page();
    // A record, so that clearing has something to do while busy.
    model->translationHistory.set({TranslationRecord{}});
    choose(*settings.shortcutPicker(), u"自分で決めたキー"_s);
    // enter moves the session into the translating phase and reports whether it got there.
    ASSERT_TRUE(enter(VoicePhase::translating));
    EXPECT_FALSE(settings.shortcutPicker()->isEnabled());
    EXPECT_FALSE(settings.recorderRow()->isEnabled());
    EXPECT_FALSE(settings.modelSection()->isEnabled());
    EXPECT_TRUE(settings.historyToggle()->isEnabled());
    EXPECT_TRUE(settings.clearButton()->isEnabled());
}

TEST_F(Translation, ConfirmedClearingRemovesTheFileAndItsSetAsideCopies)
{
    TranslationSettings& settings = page();
    model->keepsTranslationHistory.set(false);
    writeFile(u"translation-history.json"_s);
    // A set-aside copy: same stem with a "broken" part in its name, which clearing must also
    // delete.
    writeFile(u"translation-history.broken-20260101-120000.json"_s);
    // An unrelated file, which clearing must leave in place.
    writeFile(u"notes.json"_s);
    model->translationHistory.set({TranslationRecord{}});

    settings.clearButton()->click();
    ASSERT_NE(settings.confirmation(), nullptr);
    EXPECT_EQ(settings.confirmation()->text(), u"保存した翻訳の履歴をすべて消去しますか？"_s);
    // Cancelling changes nothing, neither in memory nor on disk.
    dialogButton(u"キャンセル"_s)->click();
    EXPECT_EQ(model->translationHistory.get().size(), 1u);
    EXPECT_TRUE(QFile::exists(folder.filePath(u"translation-history.json"_s)));
    // The dialog goes away asynchronously; wait until the page no longer holds it before opening
    // it again.
    ASSERT_TRUE(test::runUntil([&] { return settings.confirmation() == nullptr; }));

    settings.clearButton()->click();
    dialogButton(u"消去"_s)->click();
    EXPECT_TRUE(model->translationHistory.get().empty());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{u"notes.json"_s});
    // Clearing does not turn keeping history back on.
    EXPECT_FALSE(model->keepsTranslationHistory.get());
    EXPECT_FALSE(shown(settings.clearNotice()));
    EXPECT_FALSE(settings.clearButton()->isEnabled()); // nothing left to clear
}

// Clearing is offered only where there is history: shown, or kept in a file while
// keeping is off.
TEST_F(Translation, TheClearButtonWaitsForHistory)
{
    // A fresh page with no records and no files has nothing to clear.
    EXPECT_FALSE(page().clearButton()->isEnabled());

    // Only a set-aside copy on disk, and nothing in memory; with keeping off, that copy alone
    // enables clearing.
    writeFile(u"translation-history.broken-20260101-120000.json"_s);
    TranslationSettings& settings = page();
    model->keepsTranslationHistory.set(false);
    EXPECT_TRUE(model->translationHistory.get().empty());
    EXPECT_TRUE(settings.clearButton()->isEnabled());
    // Clears directly, without the confirmation dialog.
    settings.clearHistory();
    EXPECT_FALSE(settings.clearButton()->isEnabled());

    model->translationHistory.set({TranslationRecord{}});
    EXPECT_TRUE(settings.clearButton()->isEnabled());
}

TEST_F(Translation, AClearingThatLeavesSomethingBehindSaysSo)
{
    TranslationSettings& settings = page();
    // A folder under the history file's name cannot be deleted as a file, so clearing leaves
    // something behind.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"translation-history.json"_s)); // not a regular file: left alone
    settings.clearHistory();
    EXPECT_TRUE(shown(settings.clearNotice()));
    EXPECT_TRUE(settings.clearNotice()->text().startsWith(u"保存した翻訳の履歴を消去できませんでした"_s));
}

} // namespace
