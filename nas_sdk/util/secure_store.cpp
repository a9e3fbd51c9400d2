#include "nas_sdk/util/secure_store.h"

#include "nas_sdk/struct/json.h"
#include "nas_sdk/util/next_signal.h"
#include "nas_sdk/util/owner_only.h"
#include "nas_sdk/util/sdk_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <atomic>
#include <memory>

namespace {

const QString keychainService = QStringLiteral("zantrix");

// Whether the keyring answered the first request of this run. One that did
// not (no session bus, no secret service) leaves the run to the file; one that
// did has its later errors reported rather than hidden behind the file.
enum class Keyring { untried, answers, missing };
std::atomic<Keyring> keyring = Keyring::untried;

bool useKeyring()
{
    return SdkSettings::current().secureStore != u"file" && keyring != Keyring::missing;
}

// Records the keyring's answer; false when the file must serve instead.
bool keyringAnswered(QKeychain::Error error)
{
    const bool answered = error == QKeychain::NoError || error == QKeychain::EntryNotFound
                          || error == QKeychain::AccessDeniedByUser;
    Keyring expected = Keyring::untried;
    keyring.compare_exchange_strong(expected, answered ? Keyring::answers : Keyring::missing);
    return keyring == Keyring::answers;
}

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Runs a keychain job to its end. It starts from the event loop, after the
// coroutine waits for its signal, so an immediate answer is never missed.
template <class JobType>
QCoro::Task<std::unique_ptr<JobType, DeleteLater>> runJob(std::unique_ptr<JobType, DeleteLater> job)
{
    job->setAutoDelete(false);
    QTimer::singleShot(0, job.get(), [raw = job.get()] { raw->start(); });
    co_await NextSignal(job.get(), &QKeychain::Job::finished);
    co_return job;
}

// The file stand-in. Every access reads or rewrites the whole (tiny) file.
QMutex fileMutex;

SecureStoreResult readFileEntries(Json &entries)
{
    QFile file(SecureStore::standInFilePath());
    if (!file.exists()) {
        entries = Json::object();
        return {};
    }
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString())};
    auto parsed = parseJson(file.readAll());
    if (!parsed || !parsed->is_object())
        return {std::nullopt, QStringLiteral("%1 is not a JSON object").arg(file.fileName())};
    entries = std::move(*parsed);
    return {};
}

SecureStoreResult readFile(const QString &key)
{
    QMutexLocker lock(&fileMutex);
    Json entries;
    SecureStoreResult result = readFileEntries(entries);
    if (!result.ok())
        return result;
    const auto entry = entries.find(key.toStdString());
    if (entry != entries.end() && entry->is_string())
        result.value = entry->get<QString>();
    return result;
}

SecureStoreResult writeFile(const QString &key, const QString &value)
{
    QMutexLocker lock(&fileMutex);
    Json entries;
    SecureStoreResult result = readFileEntries(entries);
    if (!result.ok())
        return result;
    entries[key.toStdString()] = value;

    const QString path = SecureStore::standInFilePath();
    makeOwnerOnlyFolder(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnlyFile)
        || file.write(jsonDump(entries).toUtf8()) < 0 || !file.commit()) {
        return {std::nullopt, QStringLiteral("cannot write %1: %2").arg(path, file.errorString())};
    }
    return {value, {}};
}

} // namespace

QString SecureStore::standInFilePath()
{
    return SdkSettings::dataFolderPath() + QStringLiteral("/secure_store.json");
}

QCoro::Task<SecureStoreResult> SecureStore::read(QString key)
{
    if (useKeyring()) {
        auto job = std::unique_ptr<QKeychain::ReadPasswordJob, DeleteLater>(new QKeychain::ReadPasswordJob(keychainService));
        job->setKey(key);
        job = co_await runJob(std::move(job));
        if (keyringAnswered(job->error())) {
            if (job->error() == QKeychain::NoError)
                co_return SecureStoreResult{job->textData(), {}};
            if (job->error() == QKeychain::EntryNotFound)
                co_return SecureStoreResult{};
            co_return SecureStoreResult{std::nullopt, job->errorString()};
        }
    }
    co_return readFile(key);
}

QCoro::Task<SecureStoreResult> SecureStore::write(QString key, QString value)
{
    if (useKeyring()) {
        auto job = std::unique_ptr<QKeychain::WritePasswordJob, DeleteLater>(new QKeychain::WritePasswordJob(keychainService));
        job->setKey(key);
        job->setTextData(value);
        job = co_await runJob(std::move(job));
        if (keyringAnswered(job->error())) {
            if (job->error() == QKeychain::NoError)
                co_return SecureStoreResult{value, {}};
            co_return SecureStoreResult{std::nullopt, job->errorString()};
        }
    }
    co_return writeFile(key, value);
}
