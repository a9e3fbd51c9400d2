// The legacy object store: opened at start by the main UI thread and by the
// upload, download and photo-backup workers, held for the worker's life, and
// otherwise unused. A store that cannot be opened is deleted and made afresh.
#pragma once

#include <QFuture>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

// One open store folder, shared by every worker of the process that opened it.
class LegacyObjectStore
{
public:
    explicit LegacyObjectStore(QString directory) : m_directory(std::move(directory)) {}
    const QString &directory() const { return m_directory; }

    // The store folder: "objectbox" under the documents folder.
    static QString defaultDirectory();
    // Attaches to the store open at `directory` in this process, or opens it there
    // (creating it, or checking the model an existing one keeps). Throws when the
    // folder holds no readable store of this model.
    static std::shared_ptr<LegacyObjectStore> attachOrOpen(const QString &directory);

private:
    QString m_directory;
};

class DatabaseException : public std::runtime_error
{
public:
    DatabaseException(QString message, QString error, QString stack = QString());
    QString message;
    QString error;
    QString stack;
};

// The opening of this worker's store, started once and shared by every later call.
class DatabaseImpl
{
public:
    static DatabaseImpl &instance();
    QFuture<std::shared_ptr<LegacyObjectStore>>
    ensureInitialized(QString directory = LegacyObjectStore::defaultDirectory());

private:
    std::optional<QFuture<std::shared_ptr<LegacyObjectStore>>> m_opening;
};

class TaskOpt
{
public:
    static TaskOpt &instance();
    // Waits for this worker's store and keeps it; a second call in the same worker fails.
    QCoro::Task<> init(QString directory = LegacyObjectStore::defaultDirectory());

    std::shared_ptr<LegacyObjectStore> store;
};
