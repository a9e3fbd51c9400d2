#pragma once

#include "nas_core/router/route_table.h"

#include <QWidget>

class DialogHost;
class HomeController;
class Navigator;

// The application window: the root navigator over the route table and the
// dialog host over every page. It cannot be made smaller than 1080 × 720.
class MyApp : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kMinimumSize{1080, 720};

    explicit MyApp(HomeController &session, QWidget *parent = nullptr);
    ~MyApp() override;

    Navigator &navigator() const { return *m_navigator; }
    DialogHost &dialogHost() const { return *m_host; }

private:
    RouteTable m_table;
    Navigator *m_navigator;
    DialogHost *m_host;
};

// Gives the shared page header the signed-in device model and the app-download chip.
void registerHeaderServices(const HomeController &session);
