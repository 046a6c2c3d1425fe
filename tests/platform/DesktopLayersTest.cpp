#include "core/Clock.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/desktop/LinuxWorkspace.h"
#include "platform/desktop/QtClipboard.h"
#include "platform/desktop/TesseractTextRecognizer.h"
#include "platform/desktop/X11Connection.h"
#include "platform/fakes/FakeClipboard.h"
#include "support/Async.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::platform;

namespace {

TEST(DesktopEntries, DefaultsAndNames)
{
    const QByteArray mimeapps = "[Added Associations]\nx-scheme-handler/mailto=other.desktop;\n"
                                "[Default Applications]\n# comment\nx-scheme-handler/mailto = missing.desktop;thunderbird.desktop;\n"
                                "text/html=firefox.desktop\n";
    EXPECT_EQ(DesktopEntries::defaultsIn(mimeapps, u"x-scheme-handler/mailto"_s),
              (QStringList{u"missing.desktop"_s, u"thunderbird.desktop"_s}));
    EXPECT_TRUE(DesktopEntries::defaultsIn(mimeapps, u"x-scheme-handler/http"_s).isEmpty());

    const QByteArray entry = "[Desktop Entry]\nName=Thunderbird Mail\nName[ja]=Thunderbird メール\n[Desktop Action new]\nName=New\n";
    EXPECT_EQ(DesktopEntries::entryValue(entry, u"Name"_s, u"ja"_s), u"Thunderbird メール"_s);
    EXPECT_EQ(DesktopEntries::entryValue(entry, u"Name"_s, u"de"_s), u"Thunderbird Mail"_s);
    EXPECT_EQ(DesktopEntries::entryValue(entry, u"Exec"_s, {}), std::nullopt);
}

TEST(DesktopEntries, FindsTheMailHandlerInTheUsersLists)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(u"data/applications"_s));
    ASSERT_TRUE(QDir(home.path()).mkpath(u"config"_s));
    auto write = [&](const QString& path, const QByteArray& text) {
        QFile file(home.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(u"config/mimeapps.list"_s, "[Default Applications]\nx-scheme-handler/mailto=gone.desktop;org.example.Mail.desktop\n");
    write(u"data/applications/org.example.Mail.desktop"_s, "[Desktop Entry]\nName=Example Mail\n");
    qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", home.filePath(u"none"_s).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(u"data"_s).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", home.filePath(u"none"_s).toLocal8Bit());
    const auto handler = DesktopEntries::defaultApplication(u"mailto"_s);
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_DIRS");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->identifier, u"org.example.Mail"_s);
    EXPECT_EQ(handler->displayName, u"Example Mail"_s);
    EXPECT_TRUE(handler->path.endsWith(u"/org.example.Mail.desktop"_s));
}

// A home of its own for the freedesktop lists (the environment is restored afterwards).
class DesktopHome {
public:
    DesktopHome()
    {
        QDir(home.path()).mkpath(u"data/applications"_s);
        QDir(home.path()).mkpath(u"config"_s);
        for (const auto& [name, folder] : {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_CONFIG_DIRS", "none"},
                                           std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_DATA_DIRS", "none"}}) {
            saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qputenv(name, home.filePath(QString::fromLatin1(folder)).toLocal8Bit());
        }
    }
    ~DesktopHome()
    {
        for (const auto& [name, value, wasSet] : saved) {
            if (wasSet)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    void write(const QString& path, const QByteArray& text, bool executable = false)
    {
        QFile file(home.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        if (executable)
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path(const QString& relative) const { return home.filePath(relative); }

private:
    QTemporaryDir home;
    QList<std::tuple<const char*, QByteArray, bool>> saved;
};

TEST(DesktopEntries, InstalledHandlersCountWhenNoListNamesOne)
{
    DesktopHome desktop;
    desktop.write(u"data/applications/mimeinfo.cache"_s,
                  "[MIME Cache]\nx-scheme-handler/mailto=gone.desktop;thunderbird.desktop;\n");
    desktop.write(u"data/applications/thunderbird.desktop"_s, "[Desktop Entry]\nName=Thunderbird\n");
    const auto handler = DesktopEntries::defaultApplication(u"mailto"_s);
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->identifier, u"thunderbird"_s);
    // A list's choice comes first.
    desktop.write(u"config/mimeapps.list"_s, "[Default Applications]\nx-scheme-handler/mailto=org.example.Mail.desktop\n");
    desktop.write(u"data/applications/org.example.Mail.desktop"_s, "[Desktop Entry]\nName=Example Mail\n");
    EXPECT_EQ(DesktopEntries::defaultApplication(u"mailto"_s)->identifier, u"org.example.Mail"_s);
}

// Opening a URL answers with the opener's outcome, not with its start.
TEST(LinuxWorkspaceOpening, AnswersWithTheOutcome)
{
    DesktopHome desktop;
    const QUrl draft(u"mailto:?subject=a&body=b"_s);
    // The opener notes each start; its exit status comes from the file "status".
    desktop.write(u"opener"_s,
                  "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/started\"\n"
                  "read status < \"$(dirname \"$0\")/status\"\n"
                  "[ \"$status\" = wait ] && exec sleep 30\nexit \"$status\"\n",
                  true);
    platform::X11Connection x11;
    LinuxWorkspace workspace(x11, desktop.path(u"opener"_s));
    const auto started = [&] {
        QFile file(desktop.path(u"started"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    };

    // No handler of mailto: anywhere: refused without starting anything.
    desktop.write(u"status"_s, "0\n");
    EXPECT_FALSE(test::run(workspace.openUrl(draft)));
    EXPECT_EQ(started(), 0);

    desktop.write(u"config/mimeapps.list"_s, "[Default Applications]\nx-scheme-handler/mailto=mail.desktop\n");
    desktop.write(u"data/applications/mail.desktop"_s, "[Desktop Entry]\nName=Mail\n");
    struct Case {
        QByteArray status;
        bool opened;
    };
    const Case cases[] = {
        {"0", true},
        {"3", false}, // xdg-open: no method available
        {"4", false}, // xdg-open: the handler failed
        {"wait", true}, // still running its handler after the grace
    };
    for (const Case& c : cases) {
        desktop.write(u"status"_s, c.status + '\n');
        // A failing opener ends well within the grace; the waiting one needs it to pass.
        core::ScopedTimeScale scale{c.status == "wait" ? 0.01 : 1.0};
        EXPECT_EQ(test::run(workspace.openUrl(draft)), c.opened) << c.status.constData();
    }
    EXPECT_TRUE(test::runUntil([&] { return started() == 4; })); // the waiting one may note itself late

    LinuxWorkspace missing(x11, desktop.path(u"no-such-opener"_s));
    EXPECT_FALSE(test::run(missing.openUrl(draft)));
}

TEST(QtClipboardLayer, WritesConcealedTextAndCountsChanges)
{
    QtClipboard clipboard;
    const qint64 before = clipboard.changeCount();
    clipboard.writeConcealedText(u"秘密ではない文"_s);
    EXPECT_GT(clipboard.changeCount(), before);
    EXPECT_EQ(clipboard.text(), u"秘密ではない文"_s);
    EXPECT_TRUE(clipboard.types().contains(concealedClipboardType));
    EXPECT_TRUE(clipboard.types().contains(passwordManagerHintType));

    const QList<ClipboardItem> items{ClipboardItem{{{u"text/plain"_s, "a"}, {u"text/html"_s, "<i>a</i>"}}}};
    clipboard.write(items);
    EXPECT_EQ(clipboard.items(), items);
    clipboard.write({});
    EXPECT_TRUE(clipboard.items().isEmpty());
}

TEST(TesseractBands, CutsOnlyAtBlankRows)
{
    QImage image(200, 400, QImage::Format_Grayscale8);
    image.fill(255);
    // Text-like strokes across the first even split (100) and the second (200).
    for (const auto& [top, bottom] : {std::pair{90, 120}, std::pair{195, 205}}) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 200; x += 3)
                image.scanLine(y)[x] = 0;
    }
    const QList<int> cuts = bandCuts(image, 4);
    for (int cut : cuts)
        EXPECT_TRUE(cut < 90 || (cut >= 120 && cut < 195) || cut >= 205) << cut;
    EXPECT_EQ(cuts.size(), 3);
    EXPECT_TRUE(bandCuts(image, 1).isEmpty());
    QImage noisy(200, 400, QImage::Format_Grayscale8);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 200; ++x)
            noisy.scanLine(y)[x] = uchar((x * 37 + y * 11) % 256);
    EXPECT_TRUE(bandCuts(noisy, 4).isEmpty());
}

} // namespace
