// Cost of the request interceptor: one GET of the disk list to the fake device
// through the shared client (user row, current server from the server-manager
// worker, session keys, envelope log) against one plain QNetworkAccessManager
// GET of the same URL, on the same thread.
#include "nas_sdk/api/user.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/network/connectivity_service.h"
#include "nas_sdk/network/netutil.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/util/sdk_settings.h"
#include "testing/portal/fake_nas.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

const QString phone = QStringLiteral("13900000001");
const QString password = QStringLiteral("secret-pass");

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

// The fake device and portal, the SDK started against them, the owner signed
// in and the wired address chosen.
struct Bench
{
    Bench()
    {
        ConnectivityService::install(std::make_shared<ScriptedConnectivityService>());
        nas = fixture::FakeNas::start();
        const QString md5 = QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
        nas->device().state().addUser({phone, QStringLiteral("U1000"), md5, true, QStringLiteral("owner")});

        const QString caFile = QDir::home().filePath(QStringLiteral("fixture-ca.pem"));
        nas->writeCaCertificate(caFile);
        SdkSettings settings = SdkSettings::current();
        settings.portalHost = nas->portalHost();
        settings.trustedCaFile = caFile;
        SdkSettings::setCurrent(settings);

        finish(database().userDao().getUserInfo());
        bool started = false;
        [](bool *started) -> QCoro::Task<> {
            co_await NasSdk::initialize();
            co_await ServerManager::instance().ensureInitialized();
            *started = true;
        }(&started);
        runUntil([&] { return started; });

        LoginOptions options;
        options.nasSn = nas->device().state().serial();
        finish(NasSdk::userRepository()->login(phone, NasUser::md5sum(password), options));
        const QUrl wired(QStringLiteral("http://") + nas->wired().authority());
        runUntil([&] { return ServerManager::instance().uri() == wired; });

        const SdkUserInfo user = finish(database().userDao().getUserInfo())->userInfo;
        plainUrl = QUrl(wired.toString() + QStringLiteral("/hollvue/disk/getDiskList?sid=") + user.sessionId
                        + QStringLiteral("&nas=") + user.nasSN);
        plain.setProxy(QNetworkProxy::NoProxy);
    }

    std::unique_ptr<fixture::FakeNas> nas;
    QNetworkAccessManager plain;
    QUrl plainUrl;
};

Bench &bench()
{
    static Bench *instance = new Bench(); // the SDK's workers use it until the process ends
    return *instance;
}

void BM_InterceptedGet(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        const NasReply reply = finish(netutil::client().send(NasRequest::get(QStringLiteral("/disk/getDiskList"))));
        if (reply.statusCode != 200)
            state.SkipWithError("the intercepted GET failed");
    }
    b.nas->device().server().log().clear();
}

void BM_PlainGet(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        std::unique_ptr<QNetworkReply> reply(b.plain.get(QNetworkRequest(b.plainUrl)));
        runUntil([&] { return reply->isFinished(); });
        benchmark::DoNotOptimize(reply->readAll());
        if (reply->error() != QNetworkReply::NoError)
            state.SkipWithError("the plain GET failed");
    }
    b.nas->device().server().log().clear();
}

BENCHMARK(BM_PlainGet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_InterceptedGet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Logs, preferences and the task database of this run stay in a home of its own.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/nas-bench-home-XXXXXX"));
    setenv("HOME", home.path().toUtf8().constData(), 1);
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DOCUMENTS_DIR"})
        unsetenv(var);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::_Exit(0); // the SDK's workers run until the process ends
}
