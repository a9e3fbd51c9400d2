#pragma once

// The transfer workers started against the fake device, and what their tests
// need around them: local trees, task creation and waiting for the workers.
#include "connected_sdk_support.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/task_dao_rows.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/download/service/download_manager.h"
#include "nas_sdk/download/service/upload_service.h"
#include "testing/device/download_endpoint.h"
#include "testing/device/upload_endpoint.h"
#include "testing/test_main/real_time_guard.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

inline const QString owner = QStringLiteral("U1000");
// The fake device's upload path and download URL pattern, as fault rules name them.
inline const QString uploadPath = QString::fromLatin1(fixture::UploadEndpoint::path);
inline const QString downloadPattern = QString::fromLatin1(fixture::DownloadEndpoint::downloadPattern);

// Bytes that differ from one position and one seed to the next.
inline QByteArray patternBytes(qint64 size, int seed = 0)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2166136261u + quint32(seed);
    for (qint64 i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

inline void writeLocal(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray readLocal(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Relative path -> content of every file under a local folder.
inline std::map<QString, QByteArray> localTree(const QString &root)
{
    std::map<QString, QByteArray> files;
    QDir dir(root);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir()) {
            for (const auto &[path, bytes] : localTree(entry.filePath()))
                files[entry.fileName() + u'/' + path] = bytes;
        } else {
            files[entry.fileName()] = readLocal(entry.filePath());
        }
    }
    return files;
}

// The relative paths of every folder under a local folder.
inline std::set<QString> localFolders(const QString &root)
{
    std::set<QString> folders;
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders.insert(it.next().sliced(root.size() + 1));
    return folders;
}

// The relative paths of every folder under a device folder of the owner.
inline std::set<QString> deviceFolders(fixture::DeviceContent &content, const QString &root)
{
    std::set<QString> folders;
    for (const fixture::DeviceFile &file : content.space(owner)) {
        if (file.isDir && file.path.startsWith(root + u'/'))
            folders.insert(file.path.sliced(root.size() + 1));
    }
    return folders;
}

// Relative path -> content of every file under a device folder of the owner.
inline std::map<QString, QByteArray> deviceTree(fixture::DeviceContent &content, const QString &root)
{
    std::map<QString, QByteArray> files;
    for (const fixture::DeviceFile &file : content.space(owner)) {
        if (!file.isDir && file.path.startsWith(root + u'/'))
            files[file.path.sliced(root.size() + 1)] = file.content;
    }
    return files;
}

// The fake device and portal, the SDK signed in on the wired address, and the
// transfer workers running; the tasks of each test removed after it.
class TransferWorkers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sdk.reset();
        sdk.signIn();
        ASSERT_TRUE(sdk.waitForStatus(sdk.wiredUri(), ServerConnectivity::lan));
        await(DownloadManager::instance().ensureInitialized());
    }

    void TearDown() override
    {
        waitUntilSettled();
        QList<qint64> roots;
        for (const JobDetail &task : await(taskDao().getTaskList({}, {})))
            roots.append(task.id());
        await(taskDao().deleteJob(roots));
    }

    static TaskDao &taskDao() { return database().taskDao(); }
    fixture::DeviceContent &device() { return sdk.nas().device().content(); }

    // Creates one task and gives its root job's id.
    qint64 createTask(TaskCreate::Fields fields)
    {
        await(taskDao().createTask({TaskCreate(std::move(fields))}));
        return await(taskDao().getTaskList({}, {})).first().id();
    }

    // A task as an older client may have stored it: written straight into the
    // tables, past the checks of task creation. Its root job's id.
    static qint64 storeTaskUnchecked(TaskCreate::Fields fields)
    {
        const TaskCreate request(std::move(fields));
        const qint64 now = TaskDaoRows::secondsSinceEpoch(Clock::current()->now());
        auto write = [request, now](SqliteDatabase &db) {
            const TaskCompanion &task = request.taskCompanion;
            db.execute("INSERT INTO task (src, dst, uname, type, action, user_id, duplication) "
                       "VALUES (?, ?, ?, 0, ?, ?, ?)",
                       *task.src, *task.dst, *task.uname, storedIndex(*task.action),
                       TaskDaoRows::currentUserId(db).value(), storedIndex(*task.duplication));
            db.execute("INSERT INTO job (task_id, name, is_file, duplication, update_ts, i_status, m_status, size) "
                       "VALUES (?, ?, ?, ?, ?, 0, 0, ?)",
                       db.lastInsertRowId(), request.name, request.isFile, storedIndex(*task.duplication), now,
                       request.size);
            return db.lastInsertRowId();
        };
        return await(database().connection().transaction(std::move(write)));
    }

    // The job's i_status code as stored (read as a status, prepared and sent are waiting).
    static qint64 storedInternalStatus(qint64 id)
    {
        auto read = [id](SqliteDatabase &db) {
            SqliteQuery q = db.query("SELECT i_status FROM job WHERE id = ?");
            q.bind(1, id);
            return q.next() ? q.row().int64(0) : qint64(-1);
        };
        return await(database().connection().transaction(std::move(read)));
    }

    // Once the upload's `attempt`-th connection has ended unconfirmed and the job
    // waits again, lets the pause before the next attempt pass. The worker's
    // thread stores the job's status and tells this one nothing: looked at
    // again every few milliseconds. Call it inside ASSERT_NO_FATAL_FAILURE: a
    // missed attempt leaves each later wait to run to its guard.
    void passRetryPause(qint64 id, int attempt)
    {
        ASSERT_TRUE(pollUntil([&] {
            return sdk.nas().device().uploads().connectionCount() == attempt && storedInternalStatus(id) == 0;
        })) << "attempt " << attempt;
        sdk.clock().advance(UploadServiceIsolate::retryPause(attempt));
    }

    // Runs until no job of the user is unfinished (effective status below 8).
    bool waitUntilSettled()
    {
        const std::unique_ptr<QueryWatch<qint64>> active = taskDao().watchRunningJob();
        return processEventsUntil([&] { return active->value() == 0; }, std::chrono::seconds(60) * realTimeGuardFactor);
    }

    // Runs until the upload `id` settles and its batch's connection has ended at
    // the device, letting pass the pause of any attempt that ends unconfirmed on
    // the way (a connection replaced when the client switches to the device's
    // LAN address is one). A file queued before the connection ended would
    // still go on it, uncounted by a cleared device.
    bool waitUntilUploadSettled(qint64 id)
    {
        const std::unique_ptr<QueryWatch<qint64>> active = taskDao().watchRunningJob();
        const fixture::UploadEndpoint &uploads = sdk.nas().device().uploads();
        for (int attempt = 0; attempt < UploadServiceIsolate::maxUnconfirmedAttempts; ++attempt) {
            const int opened = uploads.connectionCount();
            const bool ended = pollUntil(
                [&] {
                    return active->value() == 0
                        || (uploads.connectionCount() > opened && storedInternalStatus(id) == 0);
                },
                std::chrono::seconds(60) * realTimeGuardFactor);
            if (!ended)
                return false;
            if (active->value() == 0)
                return processEventsUntil([&] { return uploads.findChildren<QTcpSocket *>().isEmpty(); });
            // The longest pause, whatever the count of attempts stands at.
            sdk.clock().advance(UploadServiceIsolate::retryPause(UploadServiceIsolate::maxUnconfirmedAttempts));
        }
        return false;
    }

    JobData job(qint64 id) { return await(taskDao().getJobById(id)).value().job; }

    // The device holds the bodies of startHeldTransfers() after this many bytes,
    // more than the socket buffers take: the transfers are certainly still
    // running then, however loaded the machine.
    static constexpr qint64 heldAfter = 8 * 1024 * 1024;
    struct HeldTransfers
    {
        qint64 up;
        qint64 down;
    };

    // Starts an upload of the local "<name>-up.bin" and a download of the device's
    // "<folder>/<name>-down.bin", both holding `bytes`, which the device holds half-way.
    HeldTransfers startHeldTransfers(const QString &folder, const QString &name, const QByteArray &bytes)
    {
        fixture::FakeDevice &fake = sdk.nas().device();
        fake.uploads().faults().holdAfterBytes = heldAfter;
        fake.downloads().holdAfterBytes = heldAfter;
        const QString upName = name + QStringLiteral("-up.bin");
        const QString downName = name + QStringLiteral("-down.bin");
        writeLocal(local.filePath(upName), bytes);
        device().addFolder(owner, folder);
        device().addFile(owner, folder + u'/' + downName, bytes);
        return {createTask({.action = JobAction::upload, .dst = folder, .duplication = DuplicateOperation::none,
                            .isFile = true, .name = upName, .size = bytes.size(), .src = local.path()}),
                createTask({.action = JobAction::download, .dst = local.path(),
                            .duplication = DuplicateOperation::none, .isFile = true, .name = downName,
                            .size = bytes.size(), .src = folder})};
    }

    // Runs until the device holds both transfers of startHeldTransfers().
    bool waitUntilBothHeld()
    {
        fixture::FakeDevice &fake = sdk.nas().device();
        return processEventsUntil([&] {
            return fake.uploads().bytesReceived() >= heldAfter && fake.downloads().bytesSent() >= heldAfter;
        });
    }

    // A download that broke off with a prefix of `bytes` on disk at localPath:
    // once the progress of the broken attempt is stored the user resumes it, and
    // it completes by asking for the body at bodyPath from where the disk ended.
    void resumeBrokenDownload(qint64 id, const QString &localPath, const QString &bodyPath, const QByteArray &bytes)
    {
        const qint64 partial = readLocal(localPath).size();
        sdk.clock().advance(std::chrono::seconds(2));
        ASSERT_TRUE(processEventsUntil([&] { return job(id).done == partial; }));
        sdk.nas().device().server().log().clear();
        await(taskDao().startJob(id));
        ASSERT_TRUE(waitUntilSettled());
        EXPECT_EQ(job(id).rStatus, TaskletStatus::complete);
        EXPECT_TRUE(readLocal(localPath) == bytes);
        // Qt sends a GET again by itself on a new connection when the one it
        // used is closed under it, so the device may see one request twice:
        // the broken attempt's too, and that copy may reach it after the log
        // was cleared. The resumed attempt's own requests follow its length
        // query (a HEAD), which it sends only once the user has resumed it.
        const QList<fixture::HttpRequest> logged = sdk.nas().device().server().log().entries();
        const auto resumed = std::find_if(logged.cbegin(), logged.cend(),
                                          [](const fixture::HttpRequest &request) { return request.method == "HEAD"; });
        ASSERT_NE(resumed, logged.cend()) << "the resumed attempt asked for no length";
        QList<fixture::HttpRequest> requests;
        std::copy_if(resumed, logged.cend(), std::back_inserter(requests),
                     [&bodyPath](const fixture::HttpRequest &request) { return request.path == bodyPath; });
        ASSERT_FALSE(requests.isEmpty());
        EXPECT_LE(requests.size(), 2);
        for (const fixture::HttpRequest &request : requests)
            EXPECT_EQ(request.queryValue(QStringLiteral("start")), QString::number(partial));
    }

    // The job and all its descendants.
    QList<JobData> jobTree(qint64 rootId)
    {
        QList<JobData> jobs{job(rootId)};
        for (const JobDetail &detail : await(taskDao().getSubTasksByJobId(rootId, 100000, 0)))
            jobs.append(detail.job);
        return jobs;
    }

    ConnectedSdk &sdk = ConnectedSdk::instance();
    QTemporaryDir local;
};
