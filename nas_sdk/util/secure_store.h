#pragma once

// Secrets of the client kept outside the preferences: the desktop keyring when
// one answers, else a file readable by its owner alone (see SdkSettings::secureStore).
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

struct SecureStoreResult
{
    std::optional<QString> value; // the value read or written; nullopt when absent
    QString error;                // why the store could not be used; empty on success

    bool ok() const { return error.isEmpty(); }
};

class SecureStore
{
public:
    static QCoro::Task<SecureStoreResult> read(QString key);
    static QCoro::Task<SecureStoreResult> write(QString key, QString value);

    // The owner-only stand-in: one JSON object of keys and values.
    static QString standInFilePath();
};
