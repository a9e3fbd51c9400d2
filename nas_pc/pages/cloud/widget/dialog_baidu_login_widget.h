#pragma once

// The drive login dialog ("baiduDialog"): the drive's icon and texts and the
// button that opens the drive's login page in the system browser; when no
// browser opens, the address to open by hand under the button.
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class CloudSdk;
class QLabel;

class DialogBaiduLoginWidget : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("baiduDialog");

    explicit DialogBaiduLoginWidget(CloudSdk *sdk, QWidget *parent = nullptr);

    // Shows the dialog on the window's host; a tap outside does not close it.
    static void show(CloudSdk *sdk);

    QLabel *noBrowserNotice() const { return m_noBrowser; }

private:
    QCoro::Task<> login();
    void showNoBrowserNotice();

    QPointer<CloudSdk> m_sdk;
    QLabel *m_noBrowser;
    std::optional<QUrl> m_notOpened; // the login address no browser opened
};
