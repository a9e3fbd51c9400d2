/*
 * Keeps the session map as JSON text in a per-thread preferences store, and the download folder's
 * path in one variable shared by all threads. putMap() and getMap() open the thread's store on
 * first use; downloadDirectory() is empty until init() has succeeded.
 */
#include "nas_sdk/database/local_storage.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/owner_only.h"
#include "nas_sdk/util/preferences_store.h"
#include "nas_sdk/util/sdk_settings.h"

#include <QMutex>

#include <memory>

namespace {

// Each worker opens the store once and keeps it.
std::unique_ptr<PreferencesStore> &workerPrefs()
{
    thread_local std::unique_ptr<PreferencesStore> prefs;
    return prefs;
}

const QString cookiesKey = QStringLiteral("cookies");

QMutex downloadDirectoryMutex;
QString downloadDirectoryPath;

} // namespace

QCoro::Task<> LocalStorage::init()
{
    const QString path = SdkSettings::dataFolderPath() + QStringLiteral("/download");
    if (!makeOwnerOnlyFolder(path)) {
        Log::e(QStringLiteral("创建文件失败:") + path);
        co_return;
    }
    // Reached only when the folder is there, so a failed call leaves the earlier path in place.
    QMutexLocker lock(&downloadDirectoryMutex);
    downloadDirectoryPath = path;
}

QString LocalStorage::downloadDirectory()
{
    QMutexLocker lock(&downloadDirectoryMutex);
    return downloadDirectoryPath;
}

QCoro::Task<> LocalStorage::ensureInitialized()
{
    // Opening does not suspend, so two first calls cannot both open it.
    auto &prefs = workerPrefs();
    if (!prefs)
        prefs = PreferencesStore::open();
    co_return;
}

QCoro::Task<bool> LocalStorage::putMap(Json map)
{
    co_await ensureInitialized();
    co_return workerPrefs()->setValue(cookiesKey, jsonDump(map));
}

QCoro::Task<Json> LocalStorage::getMap()
{
    co_await ensureInitialized();
    const QVariant stored = workerPrefs()->value(cookiesKey);
    if (stored.typeId() != QMetaType::QString)
        co_return Json::object();
    std::optional<Json> map = parseJson(stored.toString().toUtf8());
    // Valid JSON that is not an object, such as [1,2], also gives the empty object, so callers can
    // count on an object.
    if (!map || !map->is_object())
        co_return Json::object();
    co_return std::move(*map);
}
