#pragma once

#include "nas_core/router/route_table.h"

#include <QWidget>

class DialogHost;
class Navigator;
class UserRepository;

// The application window: the dialog host over every page and, once run()
// has registered the route table, the root navigator. It cannot be made
// smaller than 1080 × 720.
class MyApp : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kMinimumSize{1080, 720};

    explicit MyApp(QWidget *parent = nullptr);
    ~MyApp() override;

    // Registers the route table over `users` (which must outlive the window)
    // and opens the initial route /home, which the guard turns into /login
    // while nobody is signed in.
    void run(UserRepository &users);

    // Valid after run().
    Navigator &navigator() const { return *m_navigator; }
    DialogHost &dialogHost() const { return *m_host; }

private:
    RouteTable m_table;
    Navigator *m_navigator = nullptr;
    DialogHost *m_host;
};

// Gives the shared page header the signed-in device model and the app-download chip.
void registerHeaderServices(const UserRepository &users);
