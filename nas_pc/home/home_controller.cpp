/*
 * Holds a copy of the current user's data and computes the disk figures from it on each call. The
 * first read and the later watch both feed apply(), which compares the row with the copy and
 * signals only real changes. Sizes are in megabytes, with negative values raised to 0, and count
 * as 0 while no user is there.
 */
#include "nas_pc/home/home_controller.h"

#include "nas_core/theme/app_theme.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <algorithm>

HomeController::HomeController(UserDao &users, QObject *parent)
    : QObject(parent)
    , m_users(users)
{
}

HomeController::~HomeController() = default;

QCoro::Task<> HomeController::init()
{
    try {
        apply(co_await m_users.getUserInfo());
    } catch (const std::exception &error) {
        // A failed first read is not final: the watch below is set up all the same and can still
        // deliver the row.
        Log::e(QStringLiteral("Reading the stored user failed: ") + QString::fromUtf8(error.what()));
    }
    m_watch = m_users.watchUserInfo();
    m_watch->onValue(this, [this](const std::optional<UserData> &row) { apply(row); });
}

void HomeController::apply(const std::optional<UserData> &row)
{
    if (!row) {
        // No user before and none now is no change, so userRowVanished is emitted only when a user
        // was there.
        if (!m_userInfo)
            return;
        // Cleared before the signals, so that slots asking isLogin() already get false.
        m_userInfo.reset();
        emit userInfoChanged();
        emit userRowVanished();
        return;
    }
    // An empty copy never equals a row's data, so the first row always gets through, while a
    // repeat of the same data stays silent.
    if (m_userInfo == row->userInfo)
        return;
    m_userInfo = row->userInfo;
    emit userInfoChanged();
}

QString HomeController::nasModel() const
{
    return m_userInfo ? m_userInfo->nasModel : QString();
}

QString HomeController::nickName() const
{
    return m_userInfo ? m_userInfo->nickName : QString();
}

bool HomeController::isDiskFull() const
{
    return m_userInfo && m_userInfo->bWriteDiskDisable;
}

qint64 HomeController::usedMegabytes() const
{
    return m_userInfo ? std::max<qint64>(m_userInfo->usedMbytes, 0) : 0;
}

qint64 HomeController::totalMegabytes() const
{
    return m_userInfo ? std::max<qint64>(m_userInfo->disksizeMbytes, 0) : 0;
}

qint64 HomeController::freeMegabytes() const
{
    // Free space is held between 0 and the total, so total minus free cannot go negative: 500 free
    // of 400 counts as 400.
    return m_userInfo ? std::clamp<qint64>(m_userInfo->diskfreeMbytes, 0, totalMegabytes()) : 0;
}

QString HomeController::totalUsedBytes() const
{
    return UserRepository::getHumanBytes(totalMegabytes() - freeMegabytes());
}

QString HomeController::currentUsedBytes() const
{
    return UserRepository::getHumanBytes(usedMegabytes());
}

QString HomeController::totalBytes() const
{
    return UserRepository::getHumanBytes(totalMegabytes());
}

double HomeController::totalPercent() const
{
    const qint64 total = totalMegabytes();
    if (total == 0)
        return 0;
    // A total of 1000 with 990 free gives 0.01, raised to 0.05; with 500 free it gives 0.5.
    return std::max(double(total - freeMegabytes()) / double(total), 0.05);
}

bool HomeController::isDiskHalf() const
{
    // Doubling avoids the rounding of an integer division. The test is strict: 500 of 1000 is not
    // yet over half, 501 is.
    return usedMegabytes() * 2 > totalMegabytes();
}

bool HomeController::isDiskNearFull() const
{
    // Measured by the user's own use, not by the free space: 800000 used of 1000000 leaves 200000,
    // below the limit of 204800.
    return totalMegabytes() - usedMegabytes() < kNearFullMegabytes;
}

QColor HomeController::progressColor() const
{
    // Tested first, because that same user is over half as well and must get red, not orange.
    if (isDiskNearFull())
        return QColor(0xFF, 0x6D, 0x6D);
    if (isDiskHalf())
        return QColor(0xE6, 0xA2, 0x3C);
    return QColor(AppTheme::kPrimary);
}
