/*
 * Tests the menu entry written for an installed copy. It checks quoting and escaping the
 * executable path into an Exec value, and rendering a template by filling Exec and swapping the
 * main Icon line. It also checks pointing the user's entry file at a bundle on disk and
 * overwriting an entry left by another copy.
 */
#include "MoveTestSupport.h"
#include "updates/AppBundle.h"
#include "updates/MenuEntry.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// A second Icon line sits in an action section, so the test can check that rendering replaces only
// the entry's own icon.
const QString entryTemplate = u"[Desktop Entry]\nType=Application\nName=Parlo\nExec=@PARLO_EXEC@\nIcon=parlo\n"
                              "[Desktop Action new]\nIcon=other\n"_s;

TEST(MenuEntry, ExecQuotesAndEscapesThePath)
{
    struct Case {
        const char* program;
        std::optional<QString> exec;
    };
    // A relative path or a path holding a newline has no Exec value, so the result is nullopt and
    // no entry can be rendered for it.
    const Case cases[] = {
        {"/opt/Parlo/bin/parlo", u"\"/opt/Parlo/bin/parlo\""_s},
        {"/home/ann/My Apps/Parlo/bin/parlo", u"\"/home/ann/My Apps/Parlo/bin/parlo\""_s},
        // " ` $ \ escaped inside the quotes, the value's backslashes doubled, % doubled.
        {"/x/a\"b`c$d\\e/100%/parlo", u"\"/x/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e/100%%/parlo\""_s},
        {"bin/parlo", std::nullopt},
        {"/x/new\nline/parlo", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuEntry::execValue(QString::fromUtf8(c.program)), c.exec) << c.program;
}

TEST(MenuEntry, RendersTheTemplateForTheFolder)
{
    EXPECT_EQ(MenuEntry::render(entryTemplate, u"/opt/Parlo/bin/parlo"_s, u"/opt/Parlo/share/parlo.svg"_s),
              u"[Desktop Entry]\nType=Application\nName=Parlo\nExec=\"/opt/Parlo/bin/parlo\"\n"
              "Icon=/opt/Parlo/share/parlo.svg\n[Desktop Action new]\nIcon=other\n"_s);
    // Without an icon of its own the theme's stays.
    EXPECT_TRUE(MenuEntry::render(entryTemplate, u"/opt/Parlo/bin/parlo"_s, std::nullopt)->contains(u"\nIcon=parlo\n"_s));
    // An icon path that is not absolute makes the whole rendering fail instead of writing a
    // relative icon.
    EXPECT_EQ(MenuEntry::render(entryTemplate, u"/opt/Parlo/bin/parlo"_s, u"relative.svg"_s), std::nullopt);
}

TEST(MenuEntry, PointsTheUsersEntryAtAnInstalledFolder)
{
    test::TemporaryPlaces temporary;
    const QString bundle = temporary.places.userApplications() + u"/Parlo"_s;
    test::writeBundle(bundle);
    const QString applications = temporary.path(u"data/applications"_s);

    // A folder without a template changes nothing.
    EXPECT_FALSE(MenuEntry::pointAt(bundle, applications));
    EXPECT_FALSE(QFile::exists(applications + u"/parlo.desktop"_s));

    test::writeFile(bundle + u'/' + MenuEntry::templateRelativePath, entryTemplate.toUtf8());
    test::writeFile(bundle + u'/' + MenuEntry::iconRelativePath, "<svg/>");
    // A stale entry pointing at another copy is written first, so the checks below show it is
    // overwritten in place.
    test::writeFile(applications + u"/parlo.desktop"_s, "[Desktop Entry]\nExec=/old/copy/bin/parlo\n");
    ASSERT_TRUE(MenuEntry::pointAt(bundle, applications));
    const QString entry = QString::fromUtf8(test::readFile(applications + u"/parlo.desktop"_s));
    EXPECT_TRUE(entry.contains(u"\nExec=\""_s + AppBundle::executablePathIn(bundle) + u"\"\n"_s)) << entry.toStdString();
    EXPECT_TRUE(entry.contains(u"\nIcon="_s + bundle + u'/' + MenuEntry::iconRelativePath + u'\n')) << entry.toStdString();
    // Hidden files are listed too, so this also shows the write leaves no temporary or backup file
    // beside the entry.
    EXPECT_EQ(QDir(applications).entryList(QDir::Files | QDir::Hidden), QStringList{u"parlo.desktop"_s});
}

} // namespace
