/*
 * Starts the workers of the main thread's manager one by one and lets every caller wait on one
 * shared future.
 */
#include "nas_sdk/download/service/download_manager.h"

#include "nas_sdk/util/thread_context.h"

#include <QPromise>

#include <qcoro/qcorofuture.h>

DownloadManager &DownloadManager::instance()
{
    return ThreadContext::current().instance<DownloadManager>();
}

QCoro::Task<> DownloadManager::ensureInitialized()
{
    // The future is stored before the start first suspends, so a call arriving meanwhile waits on
    // it. A failure stays in it and is thrown to later callers too.
    if (!m_initialized) {
        auto done = std::make_shared<QPromise<void>>();
        done->start();
        m_initialized = done->future();
        [](DownloadManager *manager, std::shared_ptr<QPromise<void>> done) -> QCoro::Task<> {
            try {
                co_await manager->initializeAll();
            } catch (...) {
                done->setException(std::current_exception());
            }
            done->finish();
        }(this, done);
    }
    co_await *m_initialized;
}

QCoro::Task<> DownloadManager::initializeAll()
{
    co_await m_downloadService.initialize();
    co_await m_uploadService.initialize();
    co_await m_backupService.initialize();
    co_await m_uploadFolderService.initialize();
    co_await m_downloadFolderService.initialize();
}
