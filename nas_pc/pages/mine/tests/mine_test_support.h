#pragma once

// The account pages against the fake device: a quiet device whose owner has
// its starting phone number and password back, the SDK signed in as the owner
// or as an ordinary member, and a window with its dialog host and a root
// navigator over stand-in pages of the routes the account pages open.
#include "device_test_support.h"

#include <QStringList>

#include <memory>

class Navigator;
class RouteTable;

class MineEnvironment
{
public:
    using Account = DeviceManagerEnvironment::Account;

    explicit MineEnvironment(Account account = Account::owner);
    ~MineEnvironment();

    fixture::FakeDevice &device() { return m_device.device(); }
    UserRepository &repository() { return m_device.repository(); }
    QWidget &window() { return m_device.window(); }
    Navigator &navigator() { return *m_navigator; }
    // The name of the route on top of the root navigator.
    QString currentRoute() const;

    void answer(const char *call, fixture::HttpResponse answer, int times = 1)
    {
        m_device.answer(call, std::move(answer), times);
    }
    QList<QByteArray> bodiesOf(const char *call) const { return m_device.bodiesOf(call); }
    // The requests that reached a device call.
    QList<fixture::HttpRequest> requestsOf(const char *call) const;
    QStringList takeToasts() { return m_device.takeToasts(); }

    // Shows `page` (the window takes it) in place of the navigator's pages.
    void showPage(QWidget *page, int width = 1280);

    // Adds an ordinary member to the device.
    void addMember(const QString &phone);

private:
    DeviceManagerEnvironment m_device;
    std::unique_ptr<RouteTable> m_routes;
    Navigator *m_navigator;
};

// The lower-case hexadecimal MD5 of a text, as the device stores passwords.
QString md5Hex(const QString &text);
