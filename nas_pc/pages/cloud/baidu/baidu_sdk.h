#pragma once

// The Baidu Netdisk controller: the drive's folder states and the access
// token of the last login callback (kept in memory only).
#include "nas_pc/pages/cloud/cloud_sdk.h"


class BaiduSdk : public CloudSdk
{
    Q_OBJECT

public:
    explicit BaiduSdk(QObject *parent = nullptr);
    ~BaiduSdk() override;

    QString panType() const override { return QStringLiteral("Baidu"); }
    QCoro::Task<> clearScrapePoster() override;
    // The token is the fragment's "access_token" value, unchanged.
    QCoro::Task<> bindFromCallback(QUrl url) override;
    // The access token in a callback's fragment; empty when there is none.
    static QString tokenOf(const QUrl &url);

    QString accessToken;

protected:
    QPointer<QObject> &pollTimer() const override;
};
