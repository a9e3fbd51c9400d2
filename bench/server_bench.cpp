// Time from sign-in to a chosen wired server, against the fake device and
// portal on loopback: with the relay answering at once, and with the relay
// black-holed (a listener that takes the connection and never answers, so its
// probe ends only at the client's 10 s connection time-out).
#include "bench/bench_support.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/server/server_manager.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <benchmark/benchmark.h>

namespace {

struct Bench
{
    Bench() { blackHole.listen(QHostAddress(QStringLiteral("127.0.0.1"))); }

    // One sign-in on a wired port of its own, so that no earlier probe set answers for it.
    double signInToWired(bool relayBlackHoled)
    {
        await(database().userDao().logout());
        const auto wired = nas->device().listenWired();
        nas->device().state().profile().portalDomain =
            relayBlackHoled ? QStringLiteral("127.0.0.1:%1").arg(blackHole.serverPort()) : nas->portalHost();
        const QUrl wiredUri(QStringLiteral("http://") + wired->authority());

        QElapsedTimer timer;
        timer.start();
        signInOwner(*nas);
        processEventsUntil([&] { return ServerManager::instance().uri() == wiredUri; });
        return double(timer.nsecsElapsed()) / 1e9;
    }

    std::unique_ptr<fixture::FakeNas> nas = startSdkOnRealTime();
    QTcpServer blackHole; // takes connections and never says a word
};

Bench &sharedBench()
{
    static Bench *instance = new Bench(); // the SDK's workers use it until the process ends
    return *instance;
}

void BM_ServerSwitch(benchmark::State &state)
{
    const bool relayBlackHoled = state.range(0) != 0;
    for (auto _ : state)
        state.SetIterationTime(sharedBench().signInToWired(relayBlackHoled));
    state.SetLabel(relayBlackHoled ? "relay black-holed" : "relay answers at once");
}

BENCHMARK(BM_ServerSwitch)->Arg(0)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerSwitch)->Arg(1)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    runBenchmarks(argc, argv);
}
