/*
 * Checks that installQtTranslations makes Qt's own dialog strings Japanese, parents the returned
 * translator to the application, and leaves it removable.
 */
#include "app/QtTranslations.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(QtTranslations, QtsOwnDialogTextsAreJapanese)
{
    // Button texts of the standard dialogs, and the file dialog's own words.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    const auto open = [] { return QCoreApplication::translate("QFileDialog", "Open"); };
    // Before installation the source text comes back unchanged, so the later change can only come
    // from the installed translator.
    ASSERT_EQ(cancel(), u"Cancel"_s);

    QTranslator* translator = parlo::app::installQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "Qt's Japanese translations are not installed";
    EXPECT_EQ(translator->parent(), QCoreApplication::instance());
    EXPECT_EQ(cancel(), u"キャンセル"_s);
    EXPECT_NE(open(), u"Open"_s);
    // Removing and deleting the translator lets later tests in the same process see untranslated
    // Qt strings again.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

} // namespace
