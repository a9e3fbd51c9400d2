#include "nas_sdk/database/legacy_object_store.h"

#include "nas_sdk/database/objectbox_g.h"
#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/thread_context.h"

#include <qcoro/qcorofuture.h>

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QStandardPaths>

#include <map>
#include <mutex>

namespace {

const QString modelFileName = QStringLiteral("model.json");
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

// Creates the store at `directory`, or checks the model that an existing one keeps.
void openFolder(const QString &directory)
{
    if (!QDir().mkpath(directory))
        throw std::runtime_error("cannot create the store folder " + directory.toStdString());
    const std::string expected = LegacyObjectModel::model().dump();
    QFile file(QDir(directory).filePath(modelFileName));
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the store model: " + file.errorString().toStdString());
        if (file.readAll().toStdString() != expected)
            throw std::runtime_error("the store keeps another model or is damaged");
        return;
    }
    if (!file.open(QIODevice::WriteOnly) || file.write(expected.data(), qint64(expected.size())) != qint64(expected.size()))
        throw std::runtime_error("cannot write the store model: " + file.errorString().toStdString());
}

} // namespace

QString LegacyObjectStore::defaultDirectory()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).filePath(QStringLiteral("objectbox"));
}

std::shared_ptr<LegacyObjectStore> LegacyObjectStore::attachOrOpen(const QString &directory)
{
    OpenStores &stores = openStores();
    std::lock_guard lock(stores.mutex);
    if (auto open = stores.byDirectory[directory].lock())
        return open;
    openFolder(directory);
    auto store = std::make_shared<LegacyObjectStore>(directory);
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
        try {
            promise.addResult(LegacyObjectStore::attachOrOpen(directory));
        } catch (...) {
            const std::exception_ptr first = std::current_exception();
            if (!QDir(directory).exists())
                throw DatabaseException(initFailed, describeError(first));
            // Whatever is wrong with it, the store is rebuilt empty: nothing needs its data.
            QDir(directory).removeRecursively();
            try {
                promise.addResult(LegacyObjectStore::attachOrOpen(directory));
            } catch (...) {
                throw DatabaseException(initFailed, describeError(std::current_exception()));
            }
        }
    } catch (...) {
        promise.setException(std::current_exception());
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
