/*
 * Brings up the services the pages rely on, one after another. init() awaits each asynchronous
 * step before the next, so an error in one skips the rest and reaches the caller; only the feature
 * switches load alongside.
 */
#include "nas_pc/global/global.h"

#include "nas_core/notification/eventbus.h"
#include "nas_core/router/locator.h"
#include "nas_core/utils/sp_util.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/corvel/corvel_manager.h"
#include "nas_pc/global/database_error_hook.h"
#include "nas_pc/global/wake_lock.h"
#include "nas_sdk/database/legacy_object_store.h"
#include "nas_sdk/database/local_storage.h"
#include "nas_sdk/download/service/download_manager.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/struct/strategy_model.h"
#include "nas_sdk/util/guard.h"

namespace {

// Every change of the interface language, for the pages that re-render on it.
void announceLocaleChanges()
{
    // Each call adds another connection, so a second init() would fire the event twice per change.
    QObject::connect(&nas::i18n::LocaleRuntime::instance(), &nas::i18n::LocaleRuntime::localeChanged,
                     &nas::i18n::LocaleRuntime::instance(), [] { NasEventBus::fire(AppLocaleChangeEvent{}); });
}

// Not awaited: a failed load leaves the switches at their defaults.
QCoro::Task<> loadSwitches(StrategyModel *strategy)
{
    // Nobody awaits this task, so an error has to be caught here to be noticed.
    try {
        co_await strategy->loadData();
    } catch (...) {
        Log::e(QStringLiteral("Feature switches not loaded: ") + describeError(std::current_exception()));
    }
}

} // namespace

QCoro::Task<> Global::init()
{
    co_await WakeLock::enable();
    co_await TaskOpt::instance().init();
    announceLocaleChanges();
    co_await SpUtil::getInstance();
    LocalStorage::init();
    co_await NasSdk::initialize();
    // The model is in the locator before its data arrives, so pages can find it while it still
    // holds the defaults.
    loadSwitches(Locator::instance().put(std::make_unique<StrategyModel>()));
    co_await CorvelManager::instance().ensureInitialized();
    co_await DownloadManager::instance().ensureInitialized();
    DatabaseErrorHook::install();
}
