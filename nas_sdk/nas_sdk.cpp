#include "nas_sdk/nas_sdk.h"

#include "nas_sdk/network/network.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/struct/string_extension.h"
#include "nas_sdk/util/thread_context.h"

QCoro::Task<> NasSdk::initialize()
{
    // The network manager registers its port before the server manager's
    // worker looks it up.
    NetworkManager::instance();
    ServerManager::instance().ensureInitialized();
    auto repository = std::make_unique<UserRepository>();
    co_await repository->init();
    Thumbnail::setUserRepository(repository.get());
    ThreadContext::current().set(std::move(repository));
    // Its event socket is a TLS connection.
    if (ThreadContext::isMainThread())
        ThreadContext::endWithApplication<UserRepository>();
}

UserRepository *NasSdk::userRepository()
{
    return ThreadContext::current().find<UserRepository>();
}
