/*
 * Brings up a device and the portal in front of it as one unit. start() makes the authority, has
 * the device listen on its two addresses and then starts the portal, handing the object out once
 * all three endpoints are known. Afterwards setClock() reaches both servers, and the USB calls
 * change the device's content before they push events through the portal.
 */
#include "testing/portal/fake_nas.h"

#include <algorithm>

namespace fixture {

// Members are initialised in the order the class declares them, so the authority can already issue
// the portal's certificate, and the device exists before the portal takes a reference to it.
FakeNas::FakeNas(TestCertificateAuthority authority, const FakeNasOptions &options)
    : m_authority(std::move(authority))
    , m_device(options.serial)
    , m_portal(m_device, m_authority.issueServerIdentity(), options.signKey)
{
}

std::unique_ptr<FakeNas> FakeNas::start(const FakeNasOptions &options, QString *error)
{
    const auto fail = [error](QString why) {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    std::optional<TestCertificateAuthority> authority = TestCertificateAuthority::create();
    if (!authority)
        return fail(QStringLiteral("cannot make the test certificate authority"));
    std::unique_ptr<FakeNas> nas(new FakeNas(std::move(*authority), options));

    const auto wired = nas->m_device.listenWired();
    const auto wireless = wired ? nas->m_device.listenWireless() : std::nullopt;
    if (!wired || !wireless)
        return fail(nas->m_device.server().errorString());
    const auto portal = nas->m_portal.listen();
    if (!portal)
        return fail(nas->m_portal.errorString());
    nas->m_wired = *wired;
    nas->m_wireless = *wireless;
    nas->m_portalEndpoint = *portal;
    return nas;
}

void FakeNas::setClock(FixtureClock *clock)
{
    m_device.server().setClock(clock);
    m_portal.server().setClock(clock);
}

void FakeNas::plugUsb(const UsbDrive &drive)
{
    m_device.content().plugUsb(drive);
    // A partition named sda1 is announced as add_/dev/sda1; a drive without partitions causes no
    // event.
    for (const UsbPartition &part : drive.parts)
        m_portal.deviceEvents().pushUsbChanged(QStringLiteral("add_/dev/") + part.name);
}

std::optional<UsbDrive> FakeNas::unplugUsb(const QString &key)
{
    const QList<UsbDrive> &drives = m_device.content().usbDrives();
    const auto drive = std::find_if(drives.begin(), drives.end(), [&key](const UsbDrive &d) { return d.key == key; });
    if (drive == drives.end())
        return std::nullopt;
    // Copied before the removal, because the part names and the return value are still needed once
    // the drive has left the list.
    const UsbDrive pulled = *drive;
    m_device.content().unplugUsb(key);
    for (const UsbPartition &part : pulled.parts)
        m_portal.deviceEvents().pushUsbChanged(QStringLiteral("remove_/dev/") + part.name);
    return pulled;
}

} // namespace fixture
