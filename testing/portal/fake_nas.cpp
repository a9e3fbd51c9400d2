#include "testing/portal/fake_nas.h"

namespace fixture {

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

} // namespace fixture
