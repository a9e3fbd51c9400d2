/*
 * Uses OpenSSL to make a self-signed authority on a P-256 key, then signs server certificates with
 * that authority's key. Both kinds come from makeCertificate(), where a null issuer means
 * self-signed. Results cross into Qt as PEM text through memory BIOs. Failures travel up as
 * nullptr or null Qt objects, which create() turns into nothing.
 */
#include "testing/http/test_certificate_authority.h"

#include <QSaveFile>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace fixture {

namespace {

// Starting an hour in the past keeps a new certificate valid for a client whose clock runs up to
// an hour slow.
constexpr long validBeforeNowSeconds = 60L * 60;
// 30 days, or 2,592,000 seconds, which fits even a 32-bit long.
constexpr long validAfterNowSeconds = 30L * 24 * 60 * 60;

struct BioFree
{
    void operator()(BIO *bio) const { BIO_free(bio); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;

// BIO_get_mem_data only lends the BIO's own buffer, so the bytes are copied before the BIO is
// freed. The size is passed because the buffer has no terminating zero.
QByteArray readAll(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

EVP_PKEY *makeKey()
{
    return EVP_EC_gen("P-256");
}

bool addExtension(X509 *certificate, X509 *issuer, int nid, const QByteArray &value)
{
    X509V3_CTX context;
    // Values such as "hash" and "keyid:always" are computed from the certificates in this context,
    // so the subject's public key must be set before extensions are added.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.constData());
    if (!extension)
        return false;
    // X509_add_ext stores its own copy, so the extension is freed here whether or not adding it
    // succeeded.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

bool setRandomSerial(X509 *certificate)
{
    BIGNUM *serial = BN_new();
    // 127 bits fit in 16 bytes with the sign bit clear, so the encoded serial is not negative. The
    // conversion writes straight into the certificate's own serial field.
    const bool ok = serial && BN_rand(serial, 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1
                    && BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(certificate)) != nullptr;
    BN_free(serial);
    return ok;
}

// A version 3 certificate for key, named commonName, issued by issuerName and
// signed by signingKey after the extensions have been added; nullptr on failure.
X509 *makeCertificate(EVP_PKEY *key, const QByteArray &commonName, X509 *issuer, EVP_PKEY *signingKey,
                      const QList<std::pair<int, QByteArray>> &extensions)
{
    X509 *certificate = X509_new();
    if (!certificate)
        return nullptr;
    X509_NAME *subject = X509_get_subject_name(certificate);
    // The chain stops at the first failure, and its order matters: a self-signed certificate
    // copies its own subject as issuer name, so the common name has to be added first.
    bool ok = X509_set_version(certificate, X509_VERSION_3) == 1 && setRandomSerial(certificate)
              && X509_gmtime_adj(X509_getm_notBefore(certificate), -validBeforeNowSeconds)
              && X509_gmtime_adj(X509_getm_notAfter(certificate), validAfterNowSeconds)
              && X509_set_pubkey(certificate, key) == 1
              && X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                            reinterpret_cast<const unsigned char *>(commonName.constData()),
                                            -1, -1, 0) == 1
              && X509_set_issuer_name(certificate, X509_get_subject_name(issuer ? issuer : certificate)) == 1;
    for (const auto &[nid, value] : extensions)
        ok = ok && addExtension(certificate, issuer ? issuer : certificate, nid, value);
    // The signature covers all fields and extensions set above, so nothing may change after it.
    // X509_sign returns the signature's size, hence the test for more than zero.
    ok = ok && X509_sign(certificate, signingKey, EVP_sha256()) > 0;
    if (!ok) {
        X509_free(certificate);
        return nullptr;
    }
    return certificate;
}

QSslCertificate toQt(X509 *certificate)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), certificate) != 1)
        return QSslCertificate();
    return QSslCertificate(readAll(bio.get()), QSsl::Pem);
}

QSslKey toQt(EVP_PKEY *key)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    // The traditional form writes an EC-specific PEM block, in line with the QSsl::Ec given below;
    // the null cipher leaves the key unencrypted.
    if (!bio || PEM_write_bio_PrivateKey_traditional(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return QSslKey();
    return QSslKey(readAll(bio.get()), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
}

} // namespace

// The deleters are defined here so that the header can do with forward declarations of the OpenSSL
// types.
void TestCertificateAuthority::OpenSslKey::operator()(EVP_PKEY *key) const
{
    EVP_PKEY_free(key);
}

void TestCertificateAuthority::OpenSslCertificate::operator()(X509 *certificate) const
{
    X509_free(certificate);
}

TestCertificateAuthority::TestCertificateAuthority(TestCertificateAuthority &&) noexcept = default;
TestCertificateAuthority &TestCertificateAuthority::operator=(TestCertificateAuthority &&) noexcept = default;
TestCertificateAuthority::~TestCertificateAuthority() = default;

std::optional<TestCertificateAuthority> TestCertificateAuthority::create()
{
    TestCertificateAuthority authority;
    authority.m_key.reset(makeKey());
    if (!authority.m_key)
        return std::nullopt;
    // The null issuer and the authority's own key make this certificate self-signed. pathlen:0
    // lets it issue server certificates but no further authorities beneath it.
    authority.m_x509.reset(makeCertificate(authority.m_key.get(), "NAS client test authority", nullptr,
                                           authority.m_key.get(),
                                           {{NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
                                            {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                            {NID_subject_key_identifier, "hash"}}));
    if (!authority.m_x509)
        return std::nullopt;
    authority.m_certificate = toQt(authority.m_x509.get());
    if (authority.m_certificate.isNull())
        return std::nullopt;
    return authority;
}

bool TestCertificateAuthority::writeCertificatePem(const QString &filePath) const
{
    // QSaveFile replaces the target only in commit(), so a failed write leaves an earlier file as
    // it was.
    QSaveFile file(filePath);
    return file.open(QIODevice::WriteOnly) && file.write(certificatePem()) >= 0 && file.commit();
}

TlsIdentity TestCertificateAuthority::issueServerIdentity(const QStringList &dnsNames,
                                                          const QList<QHostAddress> &addresses) const
{
    QByteArrayList alternativeNames;
    for (const QString &name : dnsNames)
        alternativeNames.append("DNS:" + name.toUtf8());
    for (const QHostAddress &address : addresses)
        alternativeNames.append("IP:" + address.toString().toUtf8());

    std::unique_ptr<EVP_PKEY, OpenSslKey> key(makeKey());
    if (!key)
        return TlsIdentity();
    const QByteArray commonName = dnsNames.isEmpty() ? QByteArray("fixture server") : dnsNames.first().toUtf8();
    // The authority's certificate supplies the issuer name and its key the signature.
    // "keyid:always" needs the subject key identifier that create() put into the authority's
    // certificate.
    std::unique_ptr<X509, OpenSslCertificate> certificate(makeCertificate(
        key.get(), commonName, m_x509.get(), m_key.get(),
        {{NID_basic_constraints, "critical,CA:FALSE"},
         {NID_key_usage, "critical,digitalSignature"},
         {NID_ext_key_usage, "serverAuth"},
         {NID_subject_key_identifier, "hash"},
         {NID_authority_key_identifier, "keyid:always"},
         {NID_subject_alt_name, alternativeNames.join(',')}}));
    if (!certificate)
        return TlsIdentity();
    // The chain is empty because the authority signs directly, with no intermediate certificate.
    return TlsIdentity{toQt(certificate.get()), toQt(key.get()), {}};
}

} // namespace fixture
