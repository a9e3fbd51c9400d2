#pragma once

// The path bar of a drive page: the drive's name, then one name per folder
// on the way to the one on screen; a tap pops back to it. The button at the
// right switches between table and grid.
#include <QPointer>
#include <QWidget>

#include <functional>

class CloudSdk;
class QLabel;
class QToolButton;

class CloudBreadcrumb : public QWidget
{
    Q_OBJECT

public:
    // `popTo` pops the page's navigator until the named route is on top.
    CloudBreadcrumb(CloudSdk *sdk, std::function<void(QString)> popTo, QWidget *parent = nullptr);

    void setCurrentRoute(const QString &route);
    QString getTitle() const;
    QLabel *pathText() const { return m_path; }

private:
    void rebuild();
    void tap(const QString &link);

    QPointer<CloudSdk> m_sdk;
    std::function<void(QString)> m_popTo;
    QString m_currentRoute;
    QLabel *m_path;
    QToolButton *m_mode;
};
