#pragma once

#include "testing/device/fake_device.h"
#include "testing/http/test_certificate_authority.h"
#include "testing/portal/fake_portal.h"

#include <memory>

namespace fixture {

struct FakeNasOptions
{
    QString serial = QString::fromLatin1(FakeDevice::defaultSerial);
    QString signKey = QString::fromLatin1(FakePortal::defaultSignKey);
};

// The fake device on its wired (127.0.0.2) and wireless (127.0.0.3) addresses and
// its portal on 127.0.0.1 over HTTPS, with a test certificate authority made for
// this run: what a client test or the demo talks to.
class FakeNas
{
public:
    // Nothing when the authority cannot be made or an address cannot listen;
    // error, when given, says why.
    static std::unique_ptr<FakeNas> start(const FakeNasOptions &options = {}, QString *error = nullptr);

    FakeDevice &device() { return m_device; }
    FakePortal &portal() { return m_portal; }

    Endpoint wired() const { return m_wired; }
    Endpoint wireless() const { return m_wireless; }
    Endpoint portalEndpoint() const { return m_portalEndpoint; }
    // "127.0.0.1:PORT": the client's portal host setting.
    QString portalHost() const { return m_portal.domain(); }

    // The authority the client must trust for the portal's certificate.
    const TestCertificateAuthority &authority() const { return m_authority; }
    QSslCertificate caCertificate() const { return m_authority.certificate(); }
    bool writeCaCertificate(const QString &filePath) const { return m_authority.writeCertificatePem(filePath); }

    // The clock of both servers (delays, phone-code intervals); not owned.
    void setClock(FixtureClock *clock);

    // Plugs a USB drive in, or pulls it out, and tells the listening clients as
    // the device does: one "add_/dev/" or "remove_/dev/" event a partition.
    void plugUsb(const UsbDrive &drive);
    // The drive pulled out; nothing when no drive has that key.
    std::optional<UsbDrive> unplugUsb(const QString &key);

private:
    FakeNas(TestCertificateAuthority authority, const FakeNasOptions &options);

    TestCertificateAuthority m_authority;
    FakeDevice m_device;
    FakePortal m_portal;
    Endpoint m_wired;
    Endpoint m_wireless;
    Endpoint m_portalEndpoint;
};

} // namespace fixture
