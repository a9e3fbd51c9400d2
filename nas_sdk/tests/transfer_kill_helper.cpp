// A client process for the kill-safety tests: signs in to the fake device when
// its task store has no user yet, creates its one transfer task when there is
// none, runs the transfer workers and exits with 0 once no job is unfinished.
//
//     transfer_kill_helper upload|download <serial> <phone> <password> <local folder> <device folder> <name> <size>
//
// HOME, NAS_SDK_PORTAL_HOST and NAS_SDK_TRUSTED_CA_FILE point it at the fixture.
// A later run resumes what an earlier one left paused, as the user would. With
// ANOTHER_OWNER_REPORTED set, every local file is reported under another owner,
// as on a share that maps owners; with KILLED_AFTER_MAKING set, the process
// kills itself right after the download's writer made its file. SIGTERM ends
// it as it ends the client. A later run prints how the earlier one left its job.
#include "nas_sdk/api/user.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/download/service/download_manager.h"
#include "nas_sdk/download/task/local_file.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/platform/quit_signals.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/next_signal.h"

#include <QCoreApplication>


#include <csignal>
#include <cstdio>
#include <memory>

namespace {

struct Transfer
{
    JobAction action;
    QString serial;
    QString phone;
    QString password;
    QString localFolder;
    QString deviceFolder;
    QString name;
    qint64 size;
};

QCoro::Task<> run(Transfer transfer, std::shared_ptr<QueryWatch<qint64>> *unfinished)
{
    SharedDatabase &db = database();
    co_await NasSdk::initialize();
    ServerManager &server = ServerManager::instance();
    co_await server.ensureInitialized();
    if (!co_await db.userDao().getUserInfo()) {
        LoginOptions options;
        options.nasSn = transfer.serial;
        QCoro::Task<SdkResponse<SdkUserInfoModel>> signIn =
            NasSdk::userRepository()->login(transfer.phone, NasUser::md5sum(transfer.password), options);
        const SdkResponse<SdkUserInfoModel> reply = co_await signIn;
        if (!reply.status())
            throw std::runtime_error("sign-in failed");
    }
    // The workers connect to the current server: wait until it is the device's own address.
    while (server.connectivity() != ServerConnectivity::lan)
        co_await NextSignal(&server, &ServerManager::serverStatus);

    const QList<JobAction> anyAction;
    const QList<TaskletStatus> anyStatus;
    const QList<JobDetail> tasks = co_await db.taskDao().getTaskList(anyAction, anyStatus);
    if (tasks.isEmpty()) {
        const bool upload = transfer.action == JobAction::upload;
        const QList<TaskCreate> request{TaskCreate({.action = transfer.action,
                                                    .dst = upload ? transfer.deviceFolder : transfer.localFolder,
                                                    .duplication = DuplicateOperation::none, .isFile = true,
                                                    .name = transfer.name, .size = transfer.size,
                                                    .src = upload ? transfer.localFolder : transfer.deviceFolder})};
        co_await db.taskDao().createTask(request);
    } else {
        // How the earlier run left its job, for the test to read.
        for (const JobDetail &task : tasks)
            std::printf("left status %d error '%s'\n", int(JobStatusConverter::toSql(task.rStatus())),
                        qPrintable(task.job.errMsg));
        std::fflush(stdout);
        const QList<JobAction> actions{transfer.action};
        co_await db.taskDao().startAllJob(actions);
    }
    co_await DownloadManager::instance().ensureInitialized();
    *unfinished = db.taskDao().watchRunningJob();
    (*unfinished)->onValue(QCoreApplication::instance(), [](qint64 count) {
        if (count == 0)
            QCoreApplication::exit(0);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ANOTHER_OWNER_REPORTED"))
        reportedOwnerOf = [](const struct stat &) -> uid_t { return 65534; };
    const QStringList args = app.arguments();
    if (args.size() != 9) {
        std::fprintf(stderr, "usage: %s upload|download serial phone password local device name size\n", argv[0]);
        return 2;
    }
    const Transfer transfer{args[1] == u"upload" ? JobAction::upload : JobAction::download,
                            args[2], args[3], args[4], args[5], args[6], args[7], args[8].toLongLong()};
    // Ended by SIGTERM as the client is.
    endOnQuitSignals(&app, [] { QCoreApplication::quit(); });
    if (qEnvironmentVariableIsSet("KILLED_AFTER_MAKING"))
        LocalFileWriter::afterMaking = [](const QString &) { return ::raise(SIGKILL); };
    std::shared_ptr<QueryWatch<qint64>> unfinished;
    [](Transfer transfer, std::shared_ptr<QueryWatch<qint64>> *unfinished) -> QCoro::Task<> {
        try {
            co_await run(std::move(transfer), unfinished);
        } catch (...) {
            std::fprintf(stderr, "%s\n", qPrintable(describeError(std::current_exception())));
            QCoreApplication::exit(1);
        }
    }(transfer, &unfinished);
    return app.exec();
}
