// The legacy object store: opened at start by the main UI thread and by the
// upload, download and photo-backup workers, held for the worker's life, and
// otherwise unused. A store of this client's own making that cannot be opened
// is made afresh; nothing else in its folder, nor a folder it did not make, is
// ever deleted.
#pragma once

#include <QFuture>
#include <QLockFile>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

// One open store folder, shared by every worker of the process that opened it.
// While open it holds the folder's lock file, unless another running instance
// of the client holds it.
class LegacyObjectStore
{
public:
    LegacyObjectStore(QString directory, std::unique_ptr<QLockFile> lock);
    ~LegacyObjectStore();
    const QString &directory() const { return m_directory; }
    // Whether this process holds the folder's lock.
    bool holdsLock() const { return m_lock != nullptr; }

    // The store folder: "objectbox" under the documents folder.
    static QString defaultDirectory();
    // Attaches to the store open at `directory` in this process, or opens it there:
    // creates it, or checks the model an existing one keeps. A store that this
    // client made (its marker file is there) and that keeps another model or is
    // damaged is made again, when no other instance holds the lock: only the
    // store's own model file is replaced. Throws when the folder holds no
    // readable store of this model and may not be made again.
    static std::shared_ptr<LegacyObjectStore> attachOrOpen(const QString &directory);

private:
    QString m_directory;
    std::unique_ptr<QLockFile> m_lock;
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
