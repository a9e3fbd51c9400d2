#pragma once

// The drive login dialog ("baiduDialog"): the drive's icon and texts and the
// button that opens the drive's login page in the system browser.
#include <QPointer>
#include <QWidget>

class CloudSdk;

class DialogBaiduLoginWidget : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("baiduDialog");

    explicit DialogBaiduLoginWidget(CloudSdk *sdk, QWidget *parent = nullptr);

    // Shows the dialog on the window's host; a tap outside does not close it.
    static void show(CloudSdk *sdk);

private:
    QPointer<CloudSdk> m_sdk;
};
