// The transport's connection pool over TLS: what it keeps between requests.
#include "nas_sdk/network/http_transport.h"
#include "nas_sdk/tests/runtime_test_support.h"
#include "nas_sdk/util/sdk_settings.h"
#include "testing/http/http_server.h"
#include "testing/http/test_certificate_authority.h"
#include "testing/test_main/flush_deletes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

class HttpTransportPool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(authority);
        server.route("GET", u"/hello"_s, [](const fixture::HttpRequest &) { return fixture::HttpResponse::success(); });
        const fixture::TlsIdentity identity = authority->issueServerIdentity();
        for (int i = 0; i < HttpTransport::tlsHandshakesPerPool; ++i) {
            const auto endpoint = server.listenTls(QHostAddress(QHostAddress::LocalHost), identity);
            ASSERT_TRUE(endpoint) << server.errorString().toStdString();
            urls.push_back(u"https://127.0.0.1:%1/hello"_s.arg(endpoint->port));
        }
        const QString caFile = dir.filePath(u"ca.pem"_s);
        ASSERT_TRUE(authority->writeCertificatePem(caFile));
        SdkSettings settings = SdkSettings::current();
        settings.trustedCaFile = caFile;
        SdkSettings::setCurrent(settings);
    }

    void TearDown() override
    {
        SdkSettings settings = SdkSettings::current();
        settings.trustedCaFile.clear();
        SdkSettings::setCurrent(settings);
    }

    // The client port of the connection that carried a request to `url`.
    quint16 ask(const QString &url)
    {
        await(transport.send(NasRequest::get(url), QUrl(url)));
        // The reply goes, and with it what it held of the pool.
        flushDeletes();
        drainEvents();
        return server.log().entries().constLast().peerPort;
    }

    std::optional<fixture::TestCertificateAuthority> authority = fixture::TestCertificateAuthority::create();
    QTemporaryDir dir;
    fixture::HttpServer server;
    std::vector<QString> urls;
    HttpTransport transport{{}};
};

// OpenSSL keeps every session of a pooled connection's TLS context: the pool
// must not keep its contexts for good.
TEST_F(HttpTransportPool, KeepsItsConnectionsUntilItHasSeenItsBoundOfTlsHandshakes)
{
    const quint16 first = ask(urls.front());
    EXPECT_EQ(ask(urls.front()), first) << "the connection is kept for the next request";
    for (std::size_t i = 1; i < urls.size(); ++i)
        ask(urls[i]);
    EXPECT_NE(ask(urls.front()), first) << "the pool, and the TLS contexts in it, went at the bound";
}

} // namespace
