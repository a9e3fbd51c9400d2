/*
 * Picks the platform at compile time and, while isSupported returns false, reduces photo backup to
 * a log entry and immediate success.
 */
#include "nas_sdk/download/service/backup_service.h"

#include "nas_sdk/log/log.h"

#include <QPromise>

namespace {

void logUnsupported()
{
    Log::e(QStringLiteral("Photo Manager not support ") + toString(runningPlatform()));
}

} // namespace

NasPlatform runningPlatform()
{
#if defined(Q_OS_WIN)
    return NasPlatform::windows;
#elif defined(Q_OS_MACOS)
    return NasPlatform::macos;
#elif defined(Q_OS_ANDROID)
    return NasPlatform::android;
#elif defined(Q_OS_IOS)
    return NasPlatform::ios;
#else
    // A system matching none of the tests above is reported as linux.
    return NasPlatform::linux;
#endif
}

PhotoManagerReloadExecutor::PhotoManagerReloadExecutor()
{
    if (!isSupported())
        logUnsupported();
}

QCoro::Task<bool> PhotoManagerReloadExecutor::execute()
{
    // Without a photo library there is nothing to turn into backup rows.
    co_return true;
}

QFuture<void> BackupService::initialize()
{
    if (!PhotoManagerReloadExecutor::isSupported())
        logUnsupported();
    // Finished before the future is handed out, so a caller waiting on it continues at once. A
    // QPromise destroyed unfinished would cancel its future instead.
    QPromise<void> done;
    done.start();
    done.finish();
    return done.future();
}
