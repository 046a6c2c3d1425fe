/*
 * Exercises the JSON-file settings store against a temporary folder. Values written through one
 * store instance are read back by a fresh instance opened on the same folder, so every persistence
 * check goes through the file on disk. An unreadable file is expected to be renamed to
 * settings.broken-*.json, with the store starting empty. Save failures are observed through
 * lastSaveFailure and observeSaves rather than thrown. The helpers read and write raw bytes around
 * the store, list the renamed copies, and can freeze the folder so that renaming is impossible
 * while a store is constructed.
 */
#include "platform/settings/JsonFileSettingsStore.h"

#include "core/JsonParser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace parlo::platform;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty one
// compare alike.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper only returns from the helper, so the calling test carries on
// after a failed open.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Matches only names of the form settings.broken-*.json, so the live settings.json is never
// counted.
QStringList brokenFiles(const QString& folder)
{
    return QDir(folder).entryList({"settings.broken-*.json"}, QDir::Files);
}

// Mixes a dot, a slash and a colon so tests can check that such a key is stored and found as one
// flat name.
const QString deviceKey = QStringLiteral("inputBoost.some/device:id");

// Runs `body` while nothing may change in `folder`, root included: on a thread of its
// own in a private mount namespace where the folder is bound read-only onto itself
// (without root, taking the folder's write permission away does). False when neither
// is possible here.
bool whileReadOnly(const QString& folder, const std::function<void()>& body)
{
    // Without root, the owner's write bit is removed and then restored after body runs. Root is
    // not stopped by file permissions, hence the mount route below.
    if (geteuid() != 0) {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        body();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return true;
    }
    bool ran = false;
    // A mount namespace belongs to the thread that made it, and ends with it.
    std::thread([&] {
        const QByteArray path = QFile::encodeName(folder);
        // Each step must succeed before the next: first a private namespace, then all mounts made
        // private so the bind does not propagate outside, then the folder bound onto itself and
        // that bind remounted read-only. Any failure returns with ran still false, and the caller
        // skips.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0
            || ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return;
        body();
        ran = true;
    }).join();
    // join has finished the thread, so reading ran here is ordered after the thread's write to it.
    return ran;
}

} // namespace

// Writes one value of every kind, then reopens the folder and compares. The values include
// 9007199254740993, which is 2^53 + 1 and which a double would round to 2^53; a NaN; bytes that
// are not UTF-8; and keys with dots and slashes.
TEST(JsonFileSettingsStore, RoundTripKeepsEveryType)
{
    QTemporaryDir dir;
    const SettingDictionary values {
        {"bool", true},
        {"integer", std::int64_t {9007199254740993}},
        {"wholeDouble", 1.0},
        {"double", 0.1},
        {"nan", std::nan("")},
        {"string", "テキスト / \"引用\""},
        {"dataThatLooksLikeText", QByteArray(R"({"keyCode":49})")},
        {"binary", QByteArray("\x00\xFF\x80", 3)},
        {"emptyString", QString()},
        {"array", SettingArray {1, 1.5, "x", false, QByteArray("d")}},
        {"dictionary", SettingDictionary {{"apple", 2}, {"nested", SettingDictionary {{"a.b/c", 0.5}}}}},
        {deviceKey, 2.5},
        {"a.b", 1},
    };
    {
        // The inner scope destroys this store before reopening, so the second instance sees only
        // what reached the file.
        JsonFileSettingsStore store(dir.path());
        for (const auto& [key, value] : values)
            store.set(key, value);
        // A key that is set and then removed must not appear in the reopened key list.
        store.set("removed", true);
        store.remove("removed");
        EXPECT_FALSE(store.lastSaveFailure().has_value());
    }

    JsonFileSettingsStore reopened(dir.path());
    EXPECT_FALSE(reopened.recovery().has_value());
    QStringList expectedKeys;
    for (const auto& [key, value] : values)
        expectedKeys.append(key);
    // Compared as lists, so the reopened keys must come back in the order the dictionary iterates
    // them.
    EXPECT_EQ(reopened.keys(), expectedKeys);
    for (const auto& [key, value] : values) {
        // NaN never equals itself, so that entry is checked with isnan instead of equality.
        if (key == "nan")
            EXPECT_TRUE(std::isnan(*reopened.value<double>(key)));
        else
            EXPECT_EQ(reopened.object(key), value) << key.toStdString();
    }
    // Types survive: a whole double is not an integer, data is not text.
    EXPECT_FALSE(reopened.value<std::int64_t>("wholeDouble").has_value());
    EXPECT_FALSE(reopened.value<QString>("dataThatLooksLikeText").has_value());
}

// Inspects the raw file: every key stays a top-level name inside the values object, with no
// nesting derived from dots or slashes.
TEST(JsonFileSettingsStore, KeysStayFlatInTheFile)
{
    QTemporaryDir dir;
    JsonFileSettingsStore store(dir.path());
    store.set(deviceKey, 2.0);
    store.set("a.b", true);

    const QByteArray file = contents(store.filePath());
    // This substring check depends on the writer's exact spacing, with a space on each side of the
    // colon, so changing the JSON formatting breaks it.
    EXPECT_TRUE(file.contains("\"inputBoost.some/device:id\" : {")) << file.toStdString();
    auto json = parlo::core::parseJson(file);
    ASSERT_TRUE(json.hasValue());
    auto values = json->as<parlo::core::JsonObject>()->get<parlo::core::JsonObject>("values");
    ASSERT_TRUE(values.hasValue());
    // Exactly two entries confirm that neither key was split into nested objects.
    EXPECT_EQ(values->size(), 2);
    EXPECT_TRUE(values->contains(deviceKey));
    EXPECT_TRUE(values->contains(u"a.b"));
}

// The store points at a folder two levels deep that does not exist yet, so the first set must
// create it. Masking with 0777 keeps only the permission bits, which must be 0600: owner read and
// write.
TEST(JsonFileSettingsStore, FileIsOwnerOnly)
{
    QTemporaryDir dir;
    JsonFileSettingsStore store(dir.filePath("new/config"));
    store.set("k", 1);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(store.filePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(JsonFileSettingsStore, UnusableFileIsMovedAsideAndTheStoreStartsEmpty)
{
    // Each input is unusable in its own way: not JSON, invalid UTF-8, the wrong top-level type, a
    // missing schemaVersion or one other than 1, an unknown value kind, a wrongly typed payload,
    // two kinds in one entry, data that is not base64, and a bad element nested in an array.
    const QByteArray broken[] = {
        "{not json",
        "\"\xC3\"",
        "[]",
        R"({"values":{}})",
        R"({"schemaVersion":2,"values":{}})",
        R"({"schemaVersion":1,"values":{"k":{"colour":1}}})",
        R"({"schemaVersion":1,"values":{"k":{"bool":1}}})",
        R"({"schemaVersion":1,"values":{"k":{"bool":true,"integer":1}}})",
        R"({"schemaVersion":1,"values":{"k":{"data":"@@not base64@@"}}})",
        R"({"schemaVersion":1,"values":{"k":{"array":[{"integer":1.5}]}}})",
    };
    // A fresh folder for each input, so exactly one broken copy is expected each time.
    for (const QByteArray& bytes : broken) {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.json");
        writeRaw(path, bytes);

        JsonFileSettingsStore store(dir.path());
        ASSERT_TRUE(store.recovery().has_value()) << bytes.toStdString();
        EXPECT_TRUE(store.keys().isEmpty());
        EXPECT_FALSE(store.recovery()->reason.isEmpty());
        const QStringList moved = brokenFiles(dir.path());
        ASSERT_EQ(moved.size(), 1) << bytes.toStdString();
        // movedTo is the full path of the renamed copy. That copy holds the original bytes
        // unchanged, while settings.json itself is gone.
        EXPECT_EQ(store.recovery()->movedTo, dir.filePath(moved.front()));
        EXPECT_EQ(contents(store.recovery()->movedTo), bytes);
        EXPECT_FALSE(QFile::exists(path));

        // The fresh start saves normally and leaves the broken copy alone.
        store.set("autoPaste", false);
        EXPECT_EQ(JsonFileSettingsStore(dir.path()).value<bool>("autoPaste"), false);
        EXPECT_EQ(contents(store.recovery()->movedTo), bytes);
    }
}

// Two stores opened in turn on two broken files must pick different broken-* names, so the second
// rename does not replace the first copy.
TEST(JsonFileSettingsStore, SecondBrokenFileGetsTheNextFreeName)
{
    QTemporaryDir dir;
    writeRaw(dir.filePath("settings.json"), "x");
    JsonFileSettingsStore first(dir.path());
    writeRaw(dir.filePath("settings.json"), "y");
    JsonFileSettingsStore second(dir.path());
    ASSERT_TRUE(first.recovery() && second.recovery());
    EXPECT_NE(first.recovery()->movedTo, second.recovery()->movedTo);
    EXPECT_EQ(brokenFiles(dir.path()).size(), 2);
}

// When the rename fails at start, recovery still reports the problem, but with an empty movedTo. A
// later save is then refused with Kind::heldBack, so the unparsed original survives while the new
// value lives only in memory.
TEST(JsonFileSettingsStore, BrokenFileThatCannotBeMovedIsNeverOverwritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    writeRaw(path, "{broken");

    // The store starts while its folder is read-only, so the broken file stays where it
    // is; the later save finds the folder writable and must hold back on its own.
    std::optional<JsonFileSettingsStore> store;
    if (!whileReadOnly(dir.path(), [&] { store.emplace(dir.path()); }))
        GTEST_SKIP() << "no mount namespace here to make the folder read-only for root";
    ASSERT_TRUE(store.has_value());
    store->set("k", 1);

    ASSERT_TRUE(store->recovery().has_value());
    EXPECT_TRUE(store->recovery()->movedTo.isEmpty());
    EXPECT_EQ(store->value<std::int64_t>("k"), 1);
    ASSERT_TRUE(store->lastSaveFailure().has_value());
    EXPECT_EQ(store->lastSaveFailure()->kind, SettingsSaveFailure::Kind::heldBack);
    EXPECT_EQ(contents(path), "{broken");
    EXPECT_TRUE(brokenFiles(dir.path()).isEmpty());
}

// Creating the store's folder fails because a plain file sits where its parent folder should be.
// The save reports Kind::notWritten, yet the value stays readable. No recovery is reported, since
// there was no file to read.
TEST(JsonFileSettingsStore, FailedSaveKeepsTheValueForThisRun)
{
    QTemporaryDir dir;
    writeRaw(dir.filePath("blocker"), "a file where the folder should be");
    JsonFileSettingsStore store(dir.filePath("blocker/Parlo"));
    std::vector<std::optional<SettingsSaveFailure>> reported;
    store.observeSaves([&](const std::optional<SettingsSaveFailure>& failure) { reported.push_back(failure); });
    store.set("k", "v");
    EXPECT_EQ(store.stringValue("k"), "v");
    ASSERT_TRUE(store.lastSaveFailure().has_value());
    EXPECT_EQ(store.lastSaveFailure()->kind, SettingsSaveFailure::Kind::notWritten);
    // The observer received exactly one report, and it equals lastSaveFailure.
    EXPECT_EQ(reported, std::vector {store.lastSaveFailure()});
    EXPECT_FALSE(store.recovery().has_value());
}

// A string of maximumFileBytes characters alone, plus quotes and structure, makes the JSON larger
// than maximumFileBytes. The save is therefore refused with Kind::tooLarge, while the earlier file
// stays in place.
TEST(JsonFileSettingsStore, SettingsTooLargeToReadBackAreNotSaved)
{
    QTemporaryDir dir;
    JsonFileSettingsStore store(dir.path());
    std::vector<std::optional<SettingsSaveFailure>> reported;
    store.observeSaves([&](const std::optional<SettingsSaveFailure>& failure) { reported.push_back(failure); });
    store.set("kept", "on disk");
    store.set("huge", QString(JsonFileSettingsStore::maximumFileBytes, u'x'));
    EXPECT_EQ(store.stringValue("huge").size(), JsonFileSettingsStore::maximumFileBytes); // for this run
    // The observer hears about every save: nullopt for the successful one, then the failure.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_FALSE(reported[0].has_value());
    ASSERT_TRUE(reported[1].has_value());
    EXPECT_EQ(reported[1]->kind, SettingsSaveFailure::Kind::tooLarge);

    // The reopened file holds only the first key and reads without recovery, so the refused save
    // wrote nothing over it.
    JsonFileSettingsStore reopened(dir.path());
    EXPECT_FALSE(reopened.recovery().has_value());
    EXPECT_EQ(reopened.keys(), QStringList {"kept"});
}
