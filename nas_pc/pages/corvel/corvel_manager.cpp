/*
 * Keeps the membership in one shared object: ensureInitialized() fetches it through NasTaskUtils,
 * stores it and sets isVip, then getVipExpireDate() turns the expiry text into remainingDay.
 */
#include "nas_pc/pages/corvel/corvel_manager.h"

#include "nas_pc/pages/corvel/nas_task_utils.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/guard.h"

#include <QDateTime>

#include <stdexcept>

CorvelManager &CorvelManager::instance()
{
    static CorvelManager manager;
    return manager;
}

QCoro::Task<> CorvelManager::ensureInitialized()
{
    try {
        const SdkResponse<QVInfo> reply = co_await NasTaskUtils::getqvMemberInfo();
        if (!reply.status()) {
            // A refused or unreachable query says nothing of the membership.
            Log::e(QStringLiteral("get_qv_member_info failed :") + reply.msg());
            co_return;
        }
        const QVMemberInfo info = reply.data().info();
        qvMemberInfo = info;
        Log::i(QStringLiteral("qvMemberInfo :") + QString::fromStdString(info.toJson().dump()));
        isVip.set(info.isVip());
        // Used for its effect on remainingDay. A malformed date throws into the catch below with
        // isVip already updated, and an empty one leaves remainingDay as it was.
        getVipExpireDate(info.vipExpireTime());
    } catch (...) {
        Log::e(describeError(std::current_exception()));
    }
}

int CorvelManager::getVipExpireDate(const QString &vipExpireTime)
{
    if (vipExpireTime.isEmpty())
        return 0;
    QDateTime expiry = QDateTime::fromString(vipExpireTime, Qt::ISODateWithMs);
    if (!expiry.isValid())
        throw std::invalid_argument("vipExpireTime is not a date and time: " + vipExpireTime.toStdString());
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(toTimePoint(expiry) - Clock::current()->now()).count();
    // Division drops the fraction: 36 hours ahead gives 1, 5 hours ahead gives 0 and is raised to
    // 1, 30 hours past gives -1.
    int days = int(seconds / 86400);
    if (days == 0)
        days = 1;
    if (days < 0)
        Log::d(QStringLiteral("说明时间有问题 vipExpireTime :") + vipExpireTime);
    remainingDay.set(days);
    Log::e(QStringLiteral("getVipExpireDate remainingDay :") + QString::number(days));
    return days;
}
