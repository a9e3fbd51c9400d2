#pragma once

// The device manager against the fake device: the SDK signed in as the
// device's owner or as an ordinary member, a window with its dialog host,
// and the device's request log and fault table at hand.
#include "connected_sdk_support.h"

#include <QByteArray>
#include <QStringList>
#include <QWidget>

#include <memory>

class DeviceSdk;

inline const QString memberPhone = QStringLiteral("13900000002");
inline const QString memberPassword = QStringLiteral("member-pass");

class DeviceManagerEnvironment
{
public:
    enum class Account { owner, member };

    // Starts from a quiet device with a "K7" model, signed in as `account`.
    explicit DeviceManagerEnvironment(Account account = Account::owner);
    ~DeviceManagerEnvironment();

    fixture::FakeDevice &device();
    UserRepository &repository();
    QWidget &window() { return *m_window; }

    // A fresh controller registered in the application's locator, its first
    // status loaded.
    DeviceSdk &controller();

    // The next `times` replies of a device call ("misc/getSystemStatus") are `answer`.
    void answer(const char *call, fixture::HttpResponse answer, int times = 1);
    // The bodies of the requests that reached a device call.
    QList<QByteArray> bodiesOf(const char *call) const;

    // Every toast shown since the last call, in order; lets each one's time pass.
    QStringList takeToasts();

private:
    std::unique_ptr<QWidget> m_window;
};

// The path of a device call: "misc/getSystemStatus" -> "/hollvue/misc/getSystemStatus".
QString devicePath(const char *call);
