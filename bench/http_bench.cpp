// Cost of the request interceptor: one GET of the disk list to the fake device
// through the shared client (user row, current server from the server-manager
// worker, session keys, envelope log) against one plain QNetworkAccessManager
// GET of the same URL, on the same thread.
#include "bench/bench_support.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/network/netutil.h"
#include "nas_sdk/server/server_manager.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The owner signed in and the wired address chosen.
struct Bench
{
    Bench()
    {
        signInOwner(*nas);
        const QUrl wired(QStringLiteral("http://") + nas->wired().authority());
        processEventsUntil([&] { return ServerManager::instance().uri() == wired; });

        const SdkUserInfo user = await(database().userDao().getUserInfo())->userInfo;
        plainUrl = QUrl(wired.toString() + QStringLiteral("/hollvue/disk/getDiskList?sid=") + user.sessionId
                        + QStringLiteral("&nas=") + user.nasSN);
        plain.setProxy(QNetworkProxy::NoProxy);
    }

    std::unique_ptr<fixture::FakeNas> nas = startSdkOnRealTime();
    QNetworkAccessManager plain;
    QUrl plainUrl;
};

Bench &sharedBench()
{
    static Bench *instance = new Bench(); // the SDK's workers use it until the process ends
    return *instance;
}

void BM_InterceptedGet(benchmark::State &state)
{
    Bench &b = sharedBench();
    for (auto _ : state) {
        const NasReply reply = await(netutil::client().send(NasRequest::get(QStringLiteral("/disk/getDiskList"))));
        if (reply.statusCode != 200)
            state.SkipWithError("the intercepted GET failed");
    }
    b.nas->device().server().log().clear();
}

void BM_PlainGet(benchmark::State &state)
{
    Bench &b = sharedBench();
    for (auto _ : state) {
        std::unique_ptr<QNetworkReply> reply(b.plain.get(QNetworkRequest(b.plainUrl)));
        processEventsUntil([&] { return reply->isFinished(); });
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
    runBenchmarks(argc, argv);
}
