#pragma once

// Stands in for the system browser while it lives: keeps the http and https
// addresses the program asked it to open.
#include <QList>
#include <QObject>
#include <QUrl>

class BrowserStandIn : public QObject
{
    Q_OBJECT

public:
    BrowserStandIn();
    ~BrowserStandIn() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};
