#include "nas_core/utils/sp_util.h"

#include "nas_sdk/util/preferences_store.h"

#include <memory>

namespace {

// Each worker opens the store once and keeps it.
std::unique_ptr<PreferencesStore> &workerStore()
{
    thread_local std::unique_ptr<PreferencesStore> store;
    return store;
}

QVariant storedValue(const QString &key)
{
    const auto &store = workerStore();
    return store ? store->value(key) : QVariant();
}

bool store(const QString &key, const QVariant &value)
{
    const auto &store = workerStore();
    return store && store->setValue(key, value);
}

} // namespace

QCoro::Task<SpUtil *> SpUtil::getInstance()
{
    // Opening the store does not suspend, so concurrent first calls in one
    // worker cannot interleave and no lock is needed to open it once.
    thread_local SpUtil instance;
    auto &store = workerStore();
    if (!store)
        store = PreferencesStore::open();
    co_return &instance;
}

bool SpUtil::getBool(const QString &key)
{
    const QVariant value = storedValue(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.toString() == u"true";
}

qint64 SpUtil::getInt(const QString &key)
{
    bool ok = false;
    const qint64 value = storedValue(key).toLongLong(&ok);
    return ok ? value : 0;
}

QString SpUtil::getString(const QString &key)
{
    return storedValue(key).toString();
}

QCoro::Task<bool> SpUtil::putBool(QString key, bool value)
{
    co_return store(key, value);
}

QCoro::Task<bool> SpUtil::putInt(QString key, qint64 value)
{
    co_return store(key, value);
}

QCoro::Task<bool> SpUtil::putString(QString key, QString value)
{
    co_return store(key, value);
}
