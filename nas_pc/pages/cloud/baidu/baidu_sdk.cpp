/*
 * Supplies what this drive does differently from the shared cloud controller: reading the token,
 * binding and the poll timer's slot.
 */
#include "nas_pc/pages/cloud/baidu/baidu_sdk.h"

#include "nas_sdk/log/log.h"

#include <QRegularExpression>

BaiduSdk::BaiduSdk(QObject *parent) : CloudSdk(parent) {}

BaiduSdk::~BaiduSdk()
{
    stopTimer();
}

QPointer<QObject> &BaiduSdk::pollTimer() const
{
    // One slot shared by all instances; the QPointer turns null when the timer is deleted.
    static QPointer<QObject> timer;
    return timer;
}

QCoro::Task<> BaiduSdk::clearScrapePoster()
{
    Log::e(QStringLiteral("百度网盘暂不实现"));
    co_return;
}

QString BaiduSdk::tokenOf(const QUrl &url)
{
    // The fragment "access_token=abc&x=1" yields "abc"; without a match the result is empty.
    static const QRegularExpression pattern(QStringLiteral("access_token=([^&]+)"));
    return pattern.match(url.fragment(QUrl::FullyEncoded)).captured(1);
}

QCoro::Task<> BaiduSdk::bindFromCallback(QUrl url)
{
    const QString token = tokenOf(url);
    if (token.isEmpty()) {
        Log::i(QStringLiteral("access_token not found"));
        co_return;
    }
    accessToken = token;
    co_await initCloud(token, QString());
}
