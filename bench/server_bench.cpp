// Time from sign-in to a chosen wired server, against the fake device and
// portal on loopback: with the relay answering at once, and with the relay
// black-holed (a listener that takes the connection and never answers, so its
// probe ends only at the client's 10 s connection time-out).
#include "nas_sdk/api/user.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/network/connectivity_service.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/server/constants_io.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/util/sdk_settings.h"
#include "testing/portal/fake_nas.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

const QString phone = QStringLiteral("13900000001");
const QString password = QStringLiteral("secret-pass");

// Runs the event loop until `done` holds; false after a minute.
template<class Done>
bool runUntil(Done done)
{
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(60'000);
    while (!done() && guard.isActive())
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

template<class T>
T finish(QCoro::Task<T> task)
{
    std::optional<T> result;
    [](QCoro::Task<T> task, std::optional<T> *result) -> QCoro::Task<> { *result = co_await std::move(task); }(
        std::move(task), &result);
    runUntil([&] { return result.has_value(); });
    return std::move(*result);
}

void finish(QCoro::Task<> task)
{
    bool done = false;
    [](QCoro::Task<> task, bool *done) -> QCoro::Task<> {
        co_await std::move(task);
        *done = true;
    }(std::move(task), &done);
    runUntil([&] { return done; });
}

// The fake device and portal, and the SDK started against them.
struct Bench
{
    Bench()
    {
        ConnectivityService::install(std::make_shared<ScriptedConnectivityService>());
        nas = fixture::FakeNas::start();
        const QString md5 = QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
        nas->device().state().addUser({phone, QStringLiteral("U1000"), md5, true, QStringLiteral("owner")});
        blackHole.listen(QHostAddress(QStringLiteral("127.0.0.1")));

        const QString caFile = QDir::home().filePath(QStringLiteral("fixture-ca.pem"));
        nas->writeCaCertificate(caFile);
        SdkSettings settings = SdkSettings::current();
        settings.portalHost = nas->portalHost();
        settings.trustedCaFile = caFile;
        SdkSettings::setCurrent(settings);

        finish(database().userDao().getUserInfo());
        finish(NasSdk::initialize());
        finish(ServerManager::instance().ensureInitialized());
    }

    // One sign-in on a wired port of its own, so that no earlier probe set answers for it.
    double signInToWired(bool relayBlackHoled)
    {
        finish(database().userDao().logout());
        const auto wired = nas->device().listenWired();
        nas->device().state().profile().portalDomain =
            relayBlackHoled ? QStringLiteral("127.0.0.1:%1").arg(blackHole.serverPort()) : nas->portalHost();
        const QUrl wiredUri(QStringLiteral("http://") + wired->authority());

        QElapsedTimer timer;
        timer.start();
        LoginOptions options;
        options.nasSn = nas->device().state().serial();
        finish(NasSdk::userRepository()->login(phone, NasUser::md5sum(password), options));
        runUntil([&] { return ServerManager::instance().uri() == wiredUri; });
        return double(timer.nsecsElapsed()) / 1e9;
    }

    std::unique_ptr<fixture::FakeNas> nas;
    QTcpServer blackHole; // takes connections and never says a word
};

Bench &bench()
{
    static Bench *instance = new Bench();
    return *instance;
}

void BM_ServerSwitch(benchmark::State &state)
{
    const bool relayBlackHoled = state.range(0) != 0;
    for (auto _ : state)
        state.SetIterationTime(bench().signInToWired(relayBlackHoled));
    state.SetLabel(relayBlackHoled ? "relay black-holed" : "relay answers at once");
}

BENCHMARK(BM_ServerSwitch)->Arg(0)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerSwitch)->Arg(1)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A home of its own: the task database and logs stay out of the user's.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/nas-bench-home-XXXXXX"));
    setenv("HOME", home.path().toUtf8().constData(), 1);
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        unsetenv(variable);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
