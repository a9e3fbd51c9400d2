/*
 * Carries the account page's changes to the device and brings the local state in line once the
 * device accepts them. Both changes are coroutines that check the input first, await the device
 * call, and return true only when the device took the change. This object may be destroyed during
 * an await, so the code after one works on locals, a guarded pointer or the longer-lived
 * repository.
 */
#include "nas_pc/pages/mine/account_sdk.h"

#include "nas_core/image/avatar_image.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/mine/device_error.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/repository/user_repository.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <chrono>

using nas_file_manager::i18n::t;

AccountSdk::AccountSdk(UserRepository &userRepository, QObject *parent)
    : QObject(parent)
    , m_userRepository(userRepository)
{
    connect(&userRepository, &UserRepository::userInfoChanged, this, &AccountSdk::accountChanged);
    connect(&userRepository, &UserRepository::newNickNameChanged, this, &AccountSdk::accountChanged);
}

QString AccountSdk::nickName() const
{
    return m_userRepository.nickName();
}

QString AccountSdk::phoneName() const
{
    const auto &user = m_userRepository.userInfo();
    return user ? user->phoneName : QString();
}

QCoro::Task<bool> AccountSdk::changeAvatar(QString path)
{
    // A missing file has size 0 and passes here; the open below then refuses it without a toast.
    if (QFileInfo(path).size() > kMaxAvatarBytes) {
        showToast(t().mine().sizeOfAvatarImageCannot2MB(), std::chrono::seconds(2));
        co_return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        co_return false;
    // Read at most one byte beyond the limit: a file that grew since the check is refused too.
    const QByteArray image = file.read(kMaxAvatarBytes + 1);
    if (image.isEmpty() || image.size() > kMaxAvatarBytes)
        co_return false;
    // The guard and the cache key are both taken before the await, since members may be gone after
    // it.
    const QPointer<AccountSdk> self(this);
    const QString avatarKey = userLogoCacheKey(m_userRepository);
    const auto reply = co_await NasUser::uploadPhoto(image);
    if (!reply.status()) {
        toastDeviceError(reply.msg());
        co_return false;
    }
    // The device keeps the new picture at the old path: the cached copies are stale.
    ImageCache::instance().remove(avatarKey);
    // The upload counts as done even if this object is gone by now; only publishing the picture is
    // skipped.
    if (self)
        pickedAvatar.set(image);
    co_return true;
}

QCoro::Task<bool> AccountSdk::changeNickname(QString text)
{
    const QString nickName = text.trimmed();
    if (nickName.isEmpty()) {
        showToast(t().login().pleaseEnterNickname());
        co_return false;
    }
    // The length is taken after trimming, so padding does not help: an "a" with two spaces on each
    // side counts as 1.
    if (nickName.size() < kMinNicknameLength) {
        showToast(t().mine().nicknameMustLong());
        co_return false;
    }
    // The session state lives for the whole run; this controller may not.
    UserRepository &users = m_userRepository;
    const auto reply = co_await NasUser::modifyNickname(nickName);
    if (!reply.status()) {
        toastDeviceError(reply.msg());
        co_return false;
    }
    users.setNewNickName(nickName);
    showToast(t().mine().modifyNicknameSuccess());

    // The name as the device reports it replaces the typed one. If this read fails, the typed name
    // stays and the result is still true, as the change itself went through.
    const auto refreshed = co_await NasUser::getInfo();
    if (refreshed.status()) {
        users.setNewNickName(refreshed.data().nickName);
        co_await database().userDao().updateUserInfo(refreshed.data());
    }
    co_return true;
}

QString AccountSdk::displayName() const
{
    // A new name set in the repository wins over the one in the user info. Without user info the
    // result may be empty, and the line below is not reached with nothing to dereference.
    if (!m_userRepository.newNickName().isEmpty() || !m_userRepository.userInfo())
        return m_userRepository.newNickName();
    return m_userRepository.userInfo()->nickName;
}

// An unlisted status, such as 7, gives nullopt, so a caller can tell it from a status with a text.
std::optional<QString> accountStatusText(qint64 status)
{
    switch (status) {
    case 0:
        return t().mine().toBeActivated();
    case 5:
        return t().mine().normal();
    case 10:
        return t().mine().forbidden();
    default:
        return std::nullopt;
    }
}
