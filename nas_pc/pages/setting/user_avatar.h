#pragma once

#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QNetworkReply;

// A round avatar loaded from the device; the default picture stands in until
// it has loaded and whenever it cannot be loaded.
class UserAvatar : public QWidget
{
    Q_OBJECT

public:
    UserAvatar(const QUrl &url, int size, QWidget *parent = nullptr);

    bool hasLoaded() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onReply();

    QPixmap m_image;
    QWidget *m_default;
    QPointer<QNetworkReply> m_reply;
};
