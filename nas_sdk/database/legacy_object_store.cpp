#include "nas_sdk/database/legacy_object_store.h"

#include "nas_sdk/database/objectbox_g.h"
#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/owner_only.h"
#include "nas_sdk/util/thread_context.h"

#include <qcoro/qcorofuture.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QStandardPaths>

#include <map>
#include <mutex>

namespace {

const QString modelFileName = QStringLiteral("model.json");
// Written before the model by the store that made it: the model file is then
// the store's own, and may be replaced.
const QString markerFileName = QStringLiteral(".nas-legacy-store");
const QString lockFileName = QStringLiteral(".nas-legacy-store.lock");
const QString initFailed = QStringLiteral("数据库初始化失败");

struct OpenStores
{
    std::mutex mutex;
    std::map<QString, std::weak_ptr<LegacyObjectStore>> byDirectory;
};

OpenStores &openStores()
{
    static OpenStores stores;
    return stores;
}

void writeWhole(const QString &path, const std::string &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly, ownerOnlyFile) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

// Checks the model that the folder keeps; a folder without one gets it, with the
// marker first, when this process holds the lock.
void openModel(const QDir &folder, bool locked)
{
    const std::string expected = LegacyObjectModel::model().dump();
    QFile file(folder.filePath(modelFileName));
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the store model: " + file.errorString().toStdString());
        if (file.readAll().toStdString() != expected)
            throw std::runtime_error("the store keeps another model or is damaged");
        return;
    }
    if (!locked)
        throw std::runtime_error("the store has no model and another instance holds it");
    writeWhole(folder.filePath(markerFileName), "nas legacy object store\n");
    writeWhole(folder.filePath(modelFileName), expected);
}

} // namespace

LegacyObjectStore::LegacyObjectStore(QString directory, std::unique_ptr<QLockFile> lock)
    : m_directory(std::move(directory))
    , m_lock(std::move(lock))
{
}

LegacyObjectStore::~LegacyObjectStore() = default;

QString LegacyObjectStore::defaultDirectory()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).filePath(QStringLiteral("objectbox"));
}

std::shared_ptr<LegacyObjectStore> LegacyObjectStore::attachOrOpen(const QString &directory)
{
    OpenStores &stores = openStores();
    std::lock_guard guard(stores.mutex);
    if (auto open = stores.byDirectory[directory].lock())
        return open;
    const QDir folder(directory);
    if (!makeOwnerOnlyFolder(directory))
        throw std::runtime_error("cannot create the store folder " + directory.toStdString());
    // Another running instance may hold the store: it is then neither written
    // nor made again. Only a lock of a process that is gone is stale.
    auto lock = std::make_unique<QLockFile>(folder.filePath(lockFileName));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        lock.reset();
    // Files an earlier version left readable by others become the user's alone.
    for (const QString &name : {lockFileName, markerFileName, modelFileName})
        takeAwayOthersRights(folder.filePath(name), ownerOnlyFile);
    try {
        openModel(folder, lock != nullptr);
    } catch (...) {
        if (!lock || !QFileInfo::exists(folder.filePath(markerFileName)))
            throw;
        // Nothing needs the old store's data: its model file is replaced, and
        // nothing else in the folder is touched.
        if (!QFile::remove(folder.filePath(modelFileName)))
            throw;
        openModel(folder, true);
    }
    auto store = std::make_shared<LegacyObjectStore>(directory, std::move(lock));
    stores.byDirectory[directory] = store;
    return store;
}

DatabaseException::DatabaseException(QString message, QString error, QString stack)
    : std::runtime_error(QStringLiteral("DatabaseException : %1\nError: %2%3")
                             .arg(message, error, stack.isEmpty() ? QString() : QStringLiteral("\nStack: ") + stack)
                             .toStdString()),
      message(std::move(message)),
      error(std::move(error)),
      stack(std::move(stack))
{
}

DatabaseImpl &DatabaseImpl::instance()
{
    return ThreadContext::current().instance<DatabaseImpl>();
}

QFuture<std::shared_ptr<LegacyObjectStore>> DatabaseImpl::ensureInitialized(QString directory)
{
    if (m_opening)
        return *m_opening;
    QPromise<std::shared_ptr<LegacyObjectStore>> promise;
    promise.start();
    m_opening = promise.future();
    try {
        promise.addResult(LegacyObjectStore::attachOrOpen(directory));
    } catch (...) {
        promise.setException(
            std::make_exception_ptr(DatabaseException(initFailed, describeError(std::current_exception()))));
    }
    promise.finish();
    return *m_opening;
}

TaskOpt &TaskOpt::instance()
{
    return ThreadContext::current().instance<TaskOpt>();
}

QCoro::Task<> TaskOpt::init(QString directory)
{
    if (store)
        throw std::logic_error("TaskOpt::store has already been set");
    QFuture<std::shared_ptr<LegacyObjectStore>> opening = DatabaseImpl::instance().ensureInitialized(directory);
    store = co_await opening;
}
