#pragma once

// The typed front of the preferences store, one per worker. Until getInstance()
// has completed in a worker, the getters there answer their defaults and the
// setters write nothing.
#include <QCoro/QCoroTask>
#include <QString>

class SpUtil
{
public:
    static QCoro::Task<SpUtil *> getInstance();

    static bool getBool(const QString &key);      // false when absent
    static qint64 getInt(const QString &key);     // 0 when absent
    static QString getString(const QString &key); // "" when absent

    // Each completes with whether the value reached the store (false while it is not open).
    static QCoro::Task<bool> putBool(QString key, bool value);
    static QCoro::Task<bool> putInt(QString key, qint64 value);
    static QCoro::Task<bool> putString(QString key, QString value);

private:
    SpUtil() = default;
};
