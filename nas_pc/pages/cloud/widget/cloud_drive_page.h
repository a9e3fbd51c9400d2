#pragma once

// What the Baidu and China Mobile 139 pages share: the top bar with the
// import button, the account panel and the breadcrumb while the drive is
// bound, and the page's own navigator of folder views; the login callbacks
// of the URL scheme reach the controller while the page lives. The task page
// opens over it as a route of the main navigator.
#include "nas_pc/pages/cloud/cloud_sdk.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class CloudBreadcrumb;
class CloudLoginListener;
class CloudUserWidget;
class MyButton;
class QStackedWidget;
class QVBoxLayout;

class CloudDrivePage : public QWidget
{
    Q_OBJECT

public:
    ~CloudDrivePage() override;

    CloudSdk *sdk() const { return m_sdk; }
    // The route name of the folder on screen ("" before the first).
    const QString &currentRoute() const { return m_routes.isEmpty() ? m_none : m_routes.last(); }
    QStringList routeNames() const { return m_routes; }

    // The nested navigator: a folder view per route.
    void push(const QString &routeName);
    void popUntil(const QString &routeName);
    // Pushes the task page over this page.
    void showTasks();

protected:
    // Takes `sdk` (registered by the caller); `firstRoute` is the route
    // parameter "path", "/" when empty.
    CloudDrivePage(CloudSdk *sdk, QString firstRoute, QWidget *parent = nullptr);
    // After an unbinding: China Mobile first points its root state at "/" again.
    virtual void refreshAfterUnbind();
    void showEvent(QShowEvent *event) override;

private:
    void routeChanged();
    void importSelection();

    QPointer<CloudSdk> m_sdk;
    QString m_none;
    QStringList m_routes;
    QWidget *m_drive;
    QWidget *m_topBar;
    MyButton *m_import;
    CloudUserWidget *m_user;
    CloudBreadcrumb *m_breadcrumb;
    QStackedWidget *m_folders;
    CloudLoginListener *m_listener;
    QMetaObject::Connection m_selectionWatch;
};
