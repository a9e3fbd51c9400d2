/*
 * Checks the HTTPS side of the test HTTP server, using a certificate authority made anew for each
 * test. The fixture has the authority issue a server identity, starts the server with it on the
 * loopback address and keeps the endpoint that the clients connect to. Trust is given per request
 * or socket, so one server serves both the accepted and the rejected handshakes. Further tests
 * check the names in the certificate and the authority's export to PEM.
 */
#include "testing/http/test_certificate_authority.h"
#include "testing/tests/network_test_support.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace fixture;
using namespace fixture::test;

namespace {

class Tls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creating the authority can fail and leave the optional empty, so this comes before the
        // first use of it.
        ASSERT_TRUE(authority);
        identity = authority->issueServerIdentity();
        ASSERT_FALSE(identity.certificate.isNull());
        server.route("GET", QStringLiteral("/hello"), [](const HttpRequest &) { return HttpResponse::success(); });
        const auto listening = server.listenTls(QHostAddress(QHostAddress::LocalHost), identity);
        // Must be fatal, since the endpoint is read out of the optional just below.
        ASSERT_TRUE(listening) << server.errorString().toStdString();
        endpoint = *listening;
    }

    QSslConfiguration trustingAuthority() const
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // This replaces the list of authorities and does not add to it, so the test authority is
        // the only one such a client trusts.
        configuration.setCaCertificates({authority->certificate()});
        return configuration;
    }

    std::optional<TestCertificateAuthority> authority = TestCertificateAuthority::create();
    TlsIdentity identity;
    HttpServer server;
    Endpoint endpoint;
    // Declared last and so destroyed first: the manager takes its replies with it while the server
    // still exists.
    std::unique_ptr<QNetworkAccessManager> manager = makeManager();
};

TEST_F(Tls, ServerCertificateNamesLoopbackAndLocalhost)
{
    EXPECT_TRUE(endpoint.tls);
    EXPECT_EQ(endpoint.url().scheme(), QStringLiteral("https"));
    const auto names = identity.certificate.subjectAlternativeNames();
    EXPECT_TRUE(names.values(QSsl::DnsEntry).contains(QStringLiteral("localhost")));
    EXPECT_TRUE(names.values(QSsl::IpAddressEntry).contains(QStringLiteral("127.0.0.1")));
    // Compares only the common names of issuer and authority. That the certificate really verifies
    // is shown by the handshake test.
    EXPECT_EQ(identity.certificate.issuerInfo(QSslCertificate::CommonName),
              authority->certificate().subjectInfo(QSslCertificate::CommonName));
    EXPECT_FALSE(identity.privateKey.isNull());
}

TEST_F(Tls, HandshakeSucceedsWhenTheClientTrustsTheAuthority)
{
    QNetworkRequest request(urlOf(endpoint, QStringLiteral("/hello")));
    // The trust belongs to this one request. The manager keeps its defaults, on which the failing
    // handshake test relies.
    request.setSslConfiguration(trustingAuthority());
    QNetworkReply *reply = manager->get(request);
    ASSERT_TRUE(waitForFinished(reply));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    EXPECT_EQ(reply->readAll(), R"({"status":true,"msg":"","data":{}})");
    // Fatal because first() needs an entry.
    ASSERT_EQ(server.log().size(), 1);
    EXPECT_TRUE(server.log().entries().first().encrypted);
}

TEST_F(Tls, HandshakeFailsWhenTheClientDoesNotTrustTheAuthority)
{
    QNetworkReply *reply = manager->get(QNetworkRequest(urlOf(endpoint, QStringLiteral("/hello"))));
    ASSERT_TRUE(waitForFinished(reply));
    EXPECT_EQ(reply->error(), QNetworkReply::SslHandshakeFailedError);
    // HTTP is sent only once the handshake is complete, so a rejected certificate means that no
    // request reaches the server.
    EXPECT_EQ(server.log().size(), 0);
}

struct PeerNameCase
{
    const char *name;
    QString peerName;
    bool encrypted;
};

class TlsPeerName : public Tls, public ::testing::WithParamInterface<PeerNameCase>
{
};

// Connects to 127.0.0.1 and checks the certificate against another name, so no
// name is ever resolved.
TEST_P(TlsPeerName, CertificateIsValidOnlyForItsNames)
{
    QSslSocket socket;
    socket.setSslConfiguration(trustingAuthority());
    // The spies record which signal came, while the loop below only ends the wait on either of
    // them.
    QSignalSpy encrypted(&socket, &QSslSocket::encrypted);
    QSignalSpy failed(&socket, &QSslSocket::errorOccurred);
    QEventLoop loop;
    QObject::connect(&socket, &QSslSocket::encrypted, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QSslSocket::errorOccurred, &loop, &QEventLoop::quit);
    // Keeps a silent connection from hanging the test. On a timeout both spies are empty, which
    // fails either kind of case: one expects an encrypted signal, the other an error.
    QTimer::singleShot(networkGuardMs, &loop, &QEventLoop::quit);
    socket.connectToHostEncrypted(endpoint.address.toString(), endpoint.port, GetParam().peerName);
    loop.exec();
    EXPECT_EQ(encrypted.size(), GetParam().encrypted ? 1 : 0);
    EXPECT_EQ(failed.isEmpty(), GetParam().encrypted);
}

INSTANTIATE_TEST_SUITE_P(Table, TlsPeerName,
                         ::testing::Values(PeerNameCase{"LocalHost", QStringLiteral("localhost"), true},
                                           PeerNameCase{"LoopbackAddress", QStringLiteral("127.0.0.1"), true},
                                           PeerNameCase{"OtherName", QStringLiteral("portal.example"), false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Tls, AuthorityCertificateIsExported)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("ca.pem"));
    ASSERT_TRUE(authority->writeCertificatePem(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // fromData returns one certificate for each PEM block, so a size of 1 also shows that nothing
    // else was exported.
    const QList<QSslCertificate> read = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first(), authority->certificate());
}

// Needs no server and so does without the fixture. Two authorities with the same certificate would
// let clients of one test trust the servers of another.
TEST(TlsAuthority, EachAuthorityIsItsOwn)
{
    const auto first = TestCertificateAuthority::create();
    const auto second = TestCertificateAuthority::create();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->certificate(), second->certificate());
}

} // namespace
