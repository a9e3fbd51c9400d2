/*
 * Starts the SDK on a scripted connection and runs the benchmarks under a temporary home, then
 * ends the process at once.
 */
#include "bench/bench_support.h"

#include "nas_sdk/network/connectivity_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

std::unique_ptr<fixture::FakeNas> startSdkOnRealTime()
{
    ConnectivityService::install(std::make_shared<ScriptedConnectivityService>());
    return startSdkAgainstFakeNas();
}

void runBenchmarks(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/nas-bench-home-XXXXXX"));
    // HOME is set before the application object exists, so that paths derived from it land in the
    // temporary directory.
    setenv("HOME", home.path().toUtf8().constData(), 1);
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DOCUMENTS_DIR"})
        unsetenv(variable);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The SDK's workers run until the process ends: leave without tearing them down.
    std::cout.flush();
    std::fflush(nullptr);
    // _Exit() runs no destructors, so the directory has to be removed by hand here.
    home.remove();
    std::_Exit(0);
}
