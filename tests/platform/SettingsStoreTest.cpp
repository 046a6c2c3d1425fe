/*
 * Checks behaviour shared by settings stores through the in-memory store: how typed readers
 * convert each stored kind, how an absent key differs from one of the wrong type, and which
 * operations the in-memory store records. It also checks that the factory places settings.json in
 * the folder named by XDG_CONFIG_HOME.
 */
#include "platform/settings/InMemorySettingsStore.h"
#include "platform/settings/SettingsStoreFactory.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace parlo::platform;

TEST(SettingsStore, TypedReadersConvertLikeUserDefaults)
{
    const InMemorySettingsStore store {
        {"true", true},
        {"int", 3},
        {"double", 2.75},
        {"yes", "YES"},
        {"numberText", " 12.5abc"},
        {"word", "hello"},
        {"data", QByteArray("bytes")},
        {"array", SettingArray {1}},
    };
    // Each row gives what the bool, integer, double and string readers return for one key. Absent
    // keys, data and arrays all give false, 0, 0 and an empty string.
    struct Case {
        const char* key;
        bool asBool;
        std::int64_t asInteger;
        double asDouble;
        const char* asString;
    };
    // Text converts leniently: "YES" counts as true, and " 12.5abc" reads as 12.5 and becomes 12
    // as an integer, yet a plain word is false and 0. The double 2.75 likewise becomes 2 as an
    // integer.
    const Case cases[] = {
        {"absent", false, 0, 0, ""},
        {"true", true, 1, 1, "1"},
        {"int", true, 3, 3, "3"},
        {"double", true, 2, 2.75, "2.75"},
        {"yes", true, 0, 0, "YES"},
        {"numberText", true, 12, 12.5, " 12.5abc"},
        {"word", false, 0, 0, "hello"},
        {"data", false, 0, 0, ""},
        {"array", false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store.boolValue(c.key), c.asBool) << c.key;
        EXPECT_EQ(store.integerValue(c.key), c.asInteger) << c.key;
        EXPECT_EQ(store.doubleValue(c.key), c.asDouble) << c.key;
        EXPECT_EQ(store.stringValue(c.key), QString::fromUtf8(c.asString)) << c.key;
    }
    EXPECT_EQ(store.dataValue("data"), QByteArray("bytes"));
    // dataValue does not turn text into bytes; it gives nullopt.
    EXPECT_EQ(store.dataValue("word"), std::nullopt);
    EXPECT_EQ(store.arrayValue("array"), (SettingArray {1}));
}

// value<bool> on a string yields nullopt even though contains is true, while object still exposes
// the stored string type.
TEST(SettingsStore, TellsAbsentFromWrongType)
{
    const InMemorySettingsStore store {{"autoPaste", "yes"}};
    EXPECT_TRUE(store.contains("autoPaste"));
    EXPECT_EQ(store.value<bool>("autoPaste"), std::nullopt);
    EXPECT_EQ(store.object("autoPaste")->type(), SettingValue::Type::string);
    EXPECT_FALSE(store.contains("hudShowsText"));
    EXPECT_EQ(store.object("hudShowsText"), std::nullopt);
}

// Every write is logged, even a repeat of the same value, and remove is logged with a nullopt
// value. Entries passed to the constructor are not logged.
TEST(SettingsStore, InMemoryStoreRecordsWritesButNotSeeds)
{
    InMemorySettingsStore store {{"seeded", 1}};
    store.set("a", true);
    store.set("a", true);
    store.remove("seeded");
    using Write = InMemorySettingsStore::Write;
    EXPECT_EQ(store.writes(), (std::vector<Write> {{"a", true}, {"a", true}, {"seeded", std::nullopt}}));
    EXPECT_EQ(store.keys(), QStringList {"a"});
}

// Points both XDG variables at a temporary home before AppPaths::standard reads them, and puts the
// old values back at the end.
TEST(SettingsStore, FactoryUsesTheXdgConfigFolder)
{
    QTemporaryDir home;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));

    const AppPaths paths = AppPaths::standard();
    EXPECT_EQ(paths.config, home.filePath("config/Parlo"));
    EXPECT_EQ(paths.applicationSupport, home.filePath("data/Parlo"));
    // A single set must create the config folder and write settings.json inside it.
    makeSettingsStore()->set("k", 1);
    EXPECT_TRUE(QFile::exists(home.filePath("config/Parlo/settings.json")));

    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("XDG_DATA_HOME", oldData);
}
