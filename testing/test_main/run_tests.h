// Shared body of the test programs' entries: a fresh home folder per run, so
// that logs, preferences and databases of one test program never meet
// another's, then a Qt application object of the given kind for the event loop.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

template<class Application>
int runTestsInFreshHome(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/nas-test-home-XXXXXX"));
    if (!home.isValid())
        return 2;
    const QByteArray path = home.path().toUtf8();
    setenv("HOME", path.constData(), 1);
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                            "XDG_DOCUMENTS_DIR"})
        unsetenv(var);
    // A runtime folder of the run's own, the owner's alone as Qt expects.
    const QString runtime = home.path() + QStringLiteral("/runtime");
    if (!QDir().mkpath(runtime)
        || !QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return 2;
    setenv("XDG_RUNTIME_DIR", runtime.toUtf8().constData(), 1);
    // Never touch a developer's keyring; never open a window.
    setenv("NAS_SDK_SECURE_STORE", "file", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
