/*
 * Fetches the messages from the device and publishes them through the observable list.
 */
#include "nas_pc/pages/mine/mine_message_sdk.h"

#include "nas_pc/pages/mine/device_error.h"
#include "nas_sdk/api/misc.h"

#include <QPointer>

MineMessageSdk::MineMessageSdk(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<> MineMessageSdk::loadData()
{
    // The object can be destroyed while the request is pending; the answer is then dropped.
    const QPointer<MineMessageSdk> self(this);
    const auto reply = co_await NasMisc::getMessageList();
    if (!reply.status()) {
        toastDeviceError(reply.msg());
        co_return;
    }
    if (self)
        messages.assign(std::vector<SdkMessageList>(reply.data().cbegin(), reply.data().cend()));
}
