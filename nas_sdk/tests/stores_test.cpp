// Preferences, the secure store's file stand-in, the terminal identifier, UUIDs and settings.
#include "nas_core/utils/sp_util.h"
#include "nas_sdk/database/database_worker.h"
#include "nas_sdk/database/local_storage.h"
#include "nas_sdk/tests/qstring_printer.h"
#include "nas_sdk/util/owner_only.h"
#include "nas_sdk/util/preferences_store.h"
#include "nas_sdk/util/sdk_settings.h"
#include "nas_sdk/util/secure_store.h"
#include "nas_sdk/util/term_uniq_id/term_uniq_id_io.h"
#include "nas_sdk/util/uuid_v6.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The permissions of a file for everyone, without Qt's bits for the current user.
QFileDevice::Permissions filePermissions(const QString &path)
{
    // Qt reports the rights of the current user next to those of the owner. Left in, these extra
    // bits would make the comparisons with ownerOnlyFile fail even for a file with the right
    // permissions.
    return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}


// Opening the store counts for the calling thread only, which is why the test uses two short-lived
// threads beside its own. Each is joined at once, so the steps run strictly one after another.
TEST(SpUtil, DefaultsBeforeOpeningAndWritesAfter)
{
    // A worker that has not opened the store reads defaults and writes nothing.
    std::thread([] {
        // The write reports false instead of throwing, so a caller that ignores the result loses
        // the value silently.
        EXPECT_FALSE(QCoro::waitFor(SpUtil::putBool(u"isBaiduCheck"_s, true)));
        EXPECT_FALSE(SpUtil::getBool(u"isBaiduCheck"_s));
    }).join();

    // From here on this thread reads and writes the real store. The three reads below show the
    // defaults for absent keys: false, 0 and empty text.
    QCoro::waitFor(SpUtil::getInstance());
    EXPECT_FALSE(SpUtil::getBool(u"isMobileFirst"_s));
    EXPECT_EQ(SpUtil::getInt(u"/home/u/video.mp4"_s), 0);
    EXPECT_EQ(SpUtil::getString(u"language"_s), u""_s);

    EXPECT_TRUE(QCoro::waitFor(SpUtil::putInt(u"/home/u/video.mp4"_s, 42)));
    EXPECT_TRUE(QCoro::waitFor(SpUtil::putBool(u"isMobileFirst"_s, true)));
    EXPECT_TRUE(QCoro::waitFor(SpUtil::putString(u"language"_s, u"zh_CN"_s)));
    EXPECT_EQ(SpUtil::getInt(u"/home/u/video.mp4"_s), 42);
    // The value 42 belongs to the exact spelling only: dropping the leading slash or doubling an
    // inner one names another key, which still reads 0.
    EXPECT_EQ(SpUtil::getInt(u"home/u/video.mp4"_s), 0); // paths stay distinct keys
    EXPECT_EQ(SpUtil::getInt(u"/home//u/video.mp4"_s), 0);

    // Another worker opening the store sees the values; the file is the owner's alone.
    std::thread([] {
        // This thread has to open the store for itself. The values it finds show that the writes
        // above had left the first thread by the time they were awaited.
        QCoro::waitFor(SpUtil::getInstance());
        EXPECT_EQ(SpUtil::getInt(u"/home/u/video.mp4"_s), 42);
        EXPECT_TRUE(SpUtil::getBool(u"isMobileFirst"_s));
        EXPECT_EQ(SpUtil::getString(u"language"_s), u"zh_CN"_s);
    }).join();
    EXPECT_EQ(filePermissions(PreferencesStore::filePath()), ownerOnlyFile);
}

class TermUniqId : public testing::Test
{
protected:
    void SetUp() override
    {
        SdkSettings settings = SdkSettings::defaults();
        settings.secureStore = u"file"_s;
        SdkSettings::setCurrent(settings);
        // The result is ignored because on a first run there is no file to remove.
        QFile::remove(SecureStore::standInFilePath());
    }
    void TearDown() override { SdkSettings::setCurrent(SdkSettings::defaults()); }
};

TEST_F(TermUniqId, StableAcrossCallsAndRedrawnAfterDeletion)
{
    const SecureStoreResult first = QCoro::waitFor(termUniqId());
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    ASSERT_TRUE(first.value.has_value());
    const QUuid uuid(*first.value);
    // 32 hex digits and 4 hyphens make 36 characters, so the text is stored without braces.
    EXPECT_EQ(first.value->size(), 36);
    // The upper half of byte 6 holds the UUID version.
    EXPECT_EQ(uuid.toRfc4122().at(6) >> 4, 6);
    EXPECT_EQ(QCoro::waitFor(termUniqId()).value, first.value);
    EXPECT_EQ(filePermissions(SecureStore::standInFilePath()), ownerOnlyFile);

    // Deleting the file is enough to get a new identifier, so no copy kept in memory may outlive
    // it.
    ASSERT_TRUE(QFile::remove(SecureStore::standInFilePath()));
    const SecureStoreResult redrawn = QCoro::waitFor(termUniqId());
    ASSERT_TRUE(redrawn.ok());
    EXPECT_NE(redrawn.value, first.value);
}

// A store that cannot be parsed must not be taken for an empty one: a fresh identifier written
// over it would destroy whatever the file held.
TEST_F(TermUniqId, BrokenStoreIsAnErrorAndIsLeftAlone)
{
    // SetUp only removes the file, so its folder may not exist yet, and opening for writing does
    // not create folders.
    QDir().mkpath(QFileInfo(SecureStore::standInFilePath()).absolutePath());
    QFile file(SecureStore::standInFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The JSON breaks off before the value, as after an interrupted write.
    file.write("{\"termUniqId\": ");
    file.close();

    const SecureStoreResult result = QCoro::waitFor(termUniqId());
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.value.has_value());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{\"termUniqId\": "));
}

TEST_F(TermUniqId, AutoFallsBackToTheFileWhenNoKeyringAnswers)
{
    // The address names a socket that does not exist, so no keyring service can be reached over
    // the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    // SetUp chose "file", which would skip the search for a keyring; the defaults bring back
    // "auto".
    SdkSettings::setCurrent(SdkSettings::defaults()); // "auto"

    const SecureStoreResult result = QCoro::waitFor(termUniqId());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    QFile file(SecureStore::standInFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Finding the identifier in the file shows where it was stored; a successful result alone
    // would not tell the file from a keyring.
    EXPECT_TRUE(file.readAll().contains(result.value->toUtf8()));
}

TEST(UuidV6, LayoutMatchesTheRfcExample)
{
    // RFC 9562, appendix A.5: 2022-02-22 19:22:22 UTC.
    UuidV6Generator generator;
    // In steps of 100 ns since 15 October 1582 this moment is 0x1EC9414C232AB00. Version 6 writes
    // it from the top: 1ec9414c, then 232a, then b00 behind the version digit 6.
    const auto time = std::chrono::system_clock::time_point(std::chrono::seconds(1645557742));
    const QString text = generator.next(time).toString(QUuid::WithoutBraces);
    // Only the three groups made from the time are compared, since the rest of the identifier does
    // not come from the clock value.
    EXPECT_TRUE(text.startsWith(u"1ec9414c-232a-6b00-"_s)) << text.toStdString();
}

TEST(UuidV6, VersionVariantAndOrder)
{
    UuidV6Generator generator;
    const auto time = std::chrono::system_clock::now();
    QList<QByteArray> created;
    // The first 500 identifiers share one clock value and the next 500 are asked for an hour
    // earlier. They must still rise strictly, so the generator cannot rely on the clock moving
    // forward.
    for (int i = 0; i < 1000; ++i) // one clock value, then an earlier one
        created.append(generator.next(i < 500 ? time : time - std::chrono::hours(1)).toRfc4122());
    for (int i = 0; i < created.size(); ++i) {
        EXPECT_EQ(uchar(created[i].at(6)) >> 4, 6);
        // The top two bits must be binary 10, so the byte is at least 0x80. Without the cast a
        // signed char would be negative there and the shift would not give 2.
        EXPECT_EQ(uchar(created[i].at(8)) >> 6, 2);
        if (i > 0) {
            // The bytes can be compared directly because version 6 puts the highest time bits
            // first. A fatal assertion stops at the first wrong pair instead of reporting
            // hundreds.
            ASSERT_LT(created[i - 1], created[i]) << i;
        }
    }
}

// The file beats the defaults and the environment beats the file: secureStore is "keychain" in the
// file but loads as "file" once the variable is set.
TEST(SdkSettings, FileThenEnvironmentOverrideDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sdk.ini"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("signKey=fromTheFile00000\nsecureStore=keychain\n");
    // Closing flushes the text to disk, where load() then reads it by its path.
    file.close();

    qputenv("NAS_SDK_CONFIG", path.toUtf8());
    EXPECT_EQ(SdkSettings::load().signKey, u"fromTheFile00000"_s);
    qputenv("NAS_SDK_SECURE_STORE", "file");
    EXPECT_EQ(SdkSettings::load().secureStore, u"file"_s);
    // Environment variables belong to the whole process, so they are removed both for the check of
    // the defaults below and for the tests that follow.
    qunsetenv("NAS_SDK_CONFIG");
    qunsetenv("NAS_SDK_SECURE_STORE");

    const SdkSettings defaults = SdkSettings::load();
    EXPECT_EQ(defaults.signKey, SdkSettings::defaults().signKey);
    EXPECT_EQ(defaults.secureStore, u"auto"_s);
}

// The client's own data follows the data-folder setting; without it, the application's data folder.
TEST(SdkSettings, TheDataFolderHoldsTheSessionTheTaskStoreAndThePreferences)
{
    // The settings in force are kept and put back at the end, because other tests of the program
    // share them.
    const SdkSettings saved = SdkSettings::current();
    QTemporaryDir dir;
    qputenv("NAS_SDK_DATA_DIR", dir.path().toUtf8());
    // The variable is read when settings are loaded, so setting it has no effect until a new load
    // is made current.
    SdkSettings::setCurrent(SdkSettings::load());
    EXPECT_EQ(DatabaseWorker::defaultPath(), dir.filePath(u"zantrix/db.sqlite"_s));
    EXPECT_EQ(PreferencesStore::filePath(), dir.filePath(u"shared_preferences.ini"_s));
    EXPECT_EQ(SecureStore::standInFilePath(), dir.filePath(u"secure_store.json"_s));
    // The copies of opened documents.
    QCoro::waitFor(LocalStorage::init());
    EXPECT_EQ(LocalStorage::downloadDirectory(), dir.filePath(u"download"_s));

    // The same four places are checked again without the variable, which shows that the paths
    // follow the current settings and are not fixed at first use.
    qunsetenv("NAS_SDK_DATA_DIR");
    SdkSettings::setCurrent(SdkSettings::load());
    const QString standard = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_EQ(DatabaseWorker::defaultPath(), standard + u"/zantrix/db.sqlite"_s);
    EXPECT_EQ(PreferencesStore::filePath(), standard + u"/shared_preferences.ini"_s);
    EXPECT_EQ(SecureStore::standInFilePath(), standard + u"/secure_store.json"_s);
    // The download folder is set up by init(), so it is called again after the change of settings.
    QCoro::waitFor(LocalStorage::init());
    EXPECT_EQ(LocalStorage::downloadDirectory(), standard + u"/download"_s);
    SdkSettings::setCurrent(saved);
}

// A data folder written from the home or relative to it is under the home,
// wherever the client was started.
TEST(SdkSettings, ADataFolderOfTheHomeIsUnderTheHomeFromAnyWorkingFolder)
{
    const SdkSettings saved = SdkSettings::current();
    const QString home = QDir::homePath();
    // No shell is involved, so "~" arrives as written and has to be expanded by the settings.
    // Relative paths are joined to the home, not to the working folder, and a trailing slash is
    // dropped.
    const struct
    {
        const char *written;
        QString folder;
    } cases[] = {
        {"~", home},
        {"~/nasdata", home + u"/nasdata"_s},
        {"nasdata/client", home + u"/nasdata/client"_s},
        {"./nasdata", home + u"/nasdata"_s},
        {"/srv/nasdata/", u"/srv/nasdata"_s},
    };
    for (const auto &row : cases) {
        qputenv("NAS_SDK_DATA_DIR", row.written);
        SdkSettings::setCurrent(SdkSettings::load());
        EXPECT_EQ(SdkSettings::dataFolderPath(), row.folder) << row.written;
        // Checking one path built on the folder shows that the resolved form is used, not the text
        // as written.
        EXPECT_EQ(DatabaseWorker::defaultPath(), row.folder + u"/zantrix/db.sqlite"_s) << row.written;
    }
    qunsetenv("NAS_SDK_DATA_DIR");
    SdkSettings::setCurrent(saved);
}

} // namespace
