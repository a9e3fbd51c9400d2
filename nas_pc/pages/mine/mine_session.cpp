/*
 * Gives the account pages the SDK's session and carries out the log-out.
 */
#include "nas_pc/pages/mine/mine_session.h"

#include "nas_core/media/music_play_manager.h"
#include "nas_core/router/navigator.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"

UserRepository &mineUserRepository()
{
    UserRepository *repository = NasSdk::userRepository();
    // qFatal() does not return, so the dereference below never meets a null pointer.
    if (!repository)
        qFatal("the account pages need the SDK to be initialised first");
    return *repository;
}

QCoro::Task<> signOutToLogin()
{
    // Each step waits for the one before; the route stack is replaced last.
    co_await MusicPlayManager::instance().dispose();
    co_await mineUserRepository().logout();
    if (Navigator *navigator = Navigator::root())
        navigator->clearAndPush(QStringLiteral("/login"));
}
