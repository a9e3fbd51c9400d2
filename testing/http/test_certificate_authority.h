#pragma once

#include "testing/http/http_server.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QStringList>

#include <memory>
#include <optional>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

namespace fixture {

// A certificate authority made at run time, so that no key ever lives in the
// repository: it issues the fixture's server certificates, and clients under
// test trust it and nothing else.
class TestCertificateAuthority
{
public:
    // Nothing when OpenSSL fails to make a key or a certificate.
    static std::optional<TestCertificateAuthority> create();

    TestCertificateAuthority(TestCertificateAuthority &&) noexcept;
    TestCertificateAuthority &operator=(TestCertificateAuthority &&) noexcept;
    ~TestCertificateAuthority();

    // The authority's own certificate: what a client adds to its trusted set.
    QSslCertificate certificate() const { return m_certificate; }
    QByteArray certificatePem() const { return m_certificate.toPem(); }
    bool writeCertificatePem(const QString &filePath) const;

    // A server certificate valid for these names and addresses, with its key.
    // A null certificate when OpenSSL fails.
    TlsIdentity issueServerIdentity(
        const QStringList &dnsNames = {QStringLiteral("localhost")},
        const QList<QHostAddress> &addresses = {QHostAddress(QHostAddress::LocalHost)}) const;

private:
    struct OpenSslKey
    {
        void operator()(EVP_PKEY *key) const;
    };
    struct OpenSslCertificate
    {
        void operator()(X509 *certificate) const;
    };

    TestCertificateAuthority() = default;

    std::unique_ptr<EVP_PKEY, OpenSslKey> m_key;
    std::unique_ptr<X509, OpenSslCertificate> m_x509;
    QSslCertificate m_certificate;
};

} // namespace fixture
