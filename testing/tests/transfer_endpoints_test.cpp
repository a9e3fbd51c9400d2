// The fake device's streamed transfers, spoken to over raw sockets.
#include "testing/device/fake_device.h"
#include "testing/http/test_certificate_authority.h"
#include "testing/test_main/installed_program.h"
#include "testing/tests/network_test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixture;
using namespace fixture::test;

namespace {

// Talks to the fake device directly, without a portal. The same device listens once in plain HTTP
// and once with TLS, so files stored through one endpoint are visible through the other.
class TransferEndpoints : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(authority);
        // The user must exist before a session is opened for the same account, and the sid from
        // that session goes into all the requests below.
        device.state().addUser({QStringLiteral("13900000001"), owner, QString(), true, QStringLiteral("owner")});
        sid = device.state().openSession(QStringLiteral("13900000001"));
        const auto plain = device.listenWired();
        // The identity is issued for the wired address as well as for localhost, so the
        // certificate names the address that clients connect to.
        const auto tls = device.server().listenTls(QHostAddress(QString::fromLatin1(FakeDevice::wiredAddress)),
                                                   authority->issueServerIdentity(
                                                       {QStringLiteral("localhost")},
                                                       {QHostAddress(QString::fromLatin1(FakeDevice::wiredAddress))}));
        // Both listeners must be up, because the optionals are read without a further check.
        ASSERT_TRUE(plain && tls);
        plainEndpoint = *plain;
        tlsEndpoint = *tls;
    }

    // Ends at the blank line and gives no length. The parts may follow in later sends, and "--B--"
    // closes the body.
    QByteArray uploadHead()
    {
        return "POST /hollvue/fs/uploadMulti?uuid=1&sid=" + sid.toUtf8() + "&nas=" + device.state().serial().toUtf8()
               + " HTTP/1.1\r\nHost: nas\r\nContent-Type: multipart/form-data; boundary=B\r\n\r\n";
    }

    QByteArray stored(const QString &path) { return device.content().space(owner).value(path).content; }

    std::optional<TestCertificateAuthority> authority = TestCertificateAuthority::create();
    FakeDevice device;
    QString sid;
    Endpoint plainEndpoint;
    Endpoint tlsEndpoint;
};

TEST_F(TransferEndpoints, UploadStoresEachPartFromItsStartAndConfirmsItThenEnds)
{
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        // Put back in each round, so the TLS round also resumes from the old content and not from
        // the result of the plain one.
        device.content().addFile(owner, QStringLiteral("/up/resumed.bin"), QByteArray("0123456789-stale"));
        RawClient client(tls ? tlsEndpoint : plainEndpoint, authority->certificate());
        client.send(uploadHead());
        client.send(uploadPartHead(QStringLiteral("/up/new/a.txt"), 0, 5, 7) + "hello");
        // The part starts at 4 and the whole file is to have 8 bytes. The stored "0123" is kept,
        // "ABCD" follows, and the rest of the old content, "456789-stale", is gone.
        client.send(uploadPartHead(QStringLiteral("/up/resumed.bin"), 4, 8, 8) + "ABCD");
        client.send("--B--\r\n");

        ASSERT_TRUE(client.waitFor([&] { return client.closed; }));
        const QList<QByteArray> lines = client.received.split('\n');
        EXPECT_TRUE(client.received.startsWith("HTTP/1.1 200 OK\r\n"));
        // Confirmations come in the order of the parts, each with its own uniq, and the line "end"
        // follows the last one.
        EXPECT_TRUE(client.received.endsWith("{\"status\":true,\"msg\":\"\",\"uniq\":7}\r\n"
                                             "{\"status\":true,\"msg\":\"\",\"uniq\":8}\r\nend\r\n"));
        EXPECT_EQ(stored(QStringLiteral("/up/new/a.txt")), "hello");
        EXPECT_EQ(stored(QStringLiteral("/up/resumed.bin")), "0123ABCD");
        // No one created this folder: storing a.txt has to make the missing parent.
        EXPECT_TRUE(device.content().space(owner).value(QStringLiteral("/up/new")).isDir);
    }
    // Two parts in each of two rounds: the record of parts goes on across connections.
    EXPECT_EQ(device.uploads().parts().size(), 4);
}

TEST_F(TransferEndpoints, UploadFaults)
{
    struct Case
    {
        const char *name;
        std::function<void()> inject;
        QByteArray expectedEnd;
        QByteArray storedAfter;
    };
    const QByteArray body = uploadPartHead(QStringLiteral("/f/file.bin"), 0, 10, 3) + "0123456789";
    // What remains without the 10 bytes of content is the part head. The drop counts from the
    // start of the body, so headBytes + 4 lets exactly "0123" through to the file.
    const qint64 headBytes = body.size() - 10;
    const std::vector<Case> cases = {
        {"disk write disabled", [&] { device.uploads().faults().diskWriteDisabled = true; },
         "{\"status\":false,\"msg\":\"MSG_DISK_WRITE_DISABLE\",\"uniq\":3}\r\n", QByteArray()},
        {"name too long", [&] { device.uploads().faults().maxNameBytes = 4; },
         "{\"status\":false,\"msg\":\"MSG_FILENAME_TOO_LONG\",\"uniq\":3}\r\n", QByteArray()},
        {"drop after bytes", [&] { device.uploads().faults().dropAfterBytes = headBytes + 4; }, QByteArray(), "0123"},
        {"HTTP status",
         [&] { device.server().faults().inject(QString::fromLatin1(UploadEndpoint::path), Fault::status(503).once()); },
         reasonPhrase(503), QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what an earlier case stored, so that an expected empty file cannot be confused
        // with a leftover.
        device.content().take(owner, QStringLiteral("/f"));
        // Has to come before inject(), which sets the fault for this case. Later cases count on
        // earlier faults being gone: the third could not store "0123" with disk writing still
        // disabled. The HTTP status fault belongs to the server instead and is used up by one
        // request.
        device.uploads().clear();
        c.inject();
        RawClient client(plainEndpoint);
        client.send(uploadHead() + body + "--B--\r\n");
        ASSERT_TRUE(client.waitFor([&] { return client.closed; }));
        // Only the end is compared, since the reply head comes first. The dropped upload expects
        // no particular ending, and its result is judged by the stored bytes.
        EXPECT_TRUE(client.received.endsWith(c.expectedEnd)) << client.received.toStdString();
        EXPECT_EQ(stored(QStringLiteral("/f/file.bin")), c.storedAfter);
    }
}

TEST_F(TransferEndpoints, StalledUploadStoresTheBytesButNeverAnswers)
{
    device.uploads().faults().stall = true;
    RawClient client(plainEndpoint);
    client.send(uploadHead() + uploadPartHead(QStringLiteral("/s.bin"), 0, 3, 1) + "abc--B--\r\n");
    // value(0) gives a default part while the list is still empty, so the condition can be polled
    // before the upload arrives. The part counts as confirmed on the device although the client is
    // sent nothing.
    ASSERT_TRUE(client.waitFor([&] { return device.uploads().parts().value(0).confirmed; }));
    EXPECT_EQ(stored(QStringLiteral("/s.bin")), "abc");
    EXPECT_TRUE(client.received.isEmpty());
    EXPECT_FALSE(client.closed);
}

TEST_F(TransferEndpoints, DownloadFromAStartAndLengthOfAFile)
{
    device.content().addFile(owner, QStringLiteral("/d/data.bin"), QByteArray("0123456789"));
    const QByteArray query = "?sid=" + sid.toUtf8() + "&nas=" + device.state().serial().toUtf8();

    RawClient download(plainEndpoint);
    // With start=6 only the last 4 of the 10 bytes are sent, and Content-Length gives that
    // remainder, not the file's size. The path has a U1000 segment in front here, while the
    // truncated download below reaches the same file without it.
    download.send("GET /hollvue/fs/download/U1000/d/data.bin" + query + "&start=6 HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(download.waitFor([&] { return download.closed; }));
    EXPECT_TRUE(download.received.contains("Content-Length: 4\r\n"));
    EXPECT_TRUE(download.received.endsWith("\r\n\r\n6789"));

    // HEAD gives the full size of 10, and this request also covers the TLS endpoint.
    RawClient length(tlsEndpoint, authority->certificate());
    length.send("HEAD /hollvue/fs/file/d/data.bin" + query + " HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(length.waitFor([&] { return length.closed; }));
    EXPECT_TRUE(length.received.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(length.received.contains("Content-Length: 10\r\n"));

    RawClient missing(plainEndpoint);
    missing.send("HEAD /hollvue/fs/file/d/none.bin" + query + " HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(missing.waitFor([&] { return missing.closed; }));
    EXPECT_TRUE(missing.received.startsWith("HTTP/1.1 404"));

    // Injected only now, because it works once and the first download would have used it up.
    device.server().faults().inject(QString::fromLatin1(DownloadEndpoint::downloadPattern), Fault::truncatedBody().once());
    RawClient truncated(plainEndpoint);
    truncated.send("GET /hollvue/fs/download/d/data.bin" + query + " HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(truncated.waitFor([&] { return truncated.closed; }));
    EXPECT_TRUE(truncated.received.contains("Content-Length: 10\r\n"));
    // The head still promises 10 bytes but 5 arrive, so a client can detect the loss only by
    // comparing the two.
    EXPECT_TRUE(truncated.received.endsWith("\r\n\r\n01234"));
}

} // namespace

namespace {

// The benchmark compares the client with curl, whose multipart body is the standard one.
TEST_F(TransferEndpoints, UploadTakesTheStandardMultipartBodyThatCurlSends)
{
    // A missing curl fails the test; it is not skipped.
    ASSERT_TRUE(programInstalled(QStringLiteral("curl")));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("c.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100'000, 'c'));
    // Closing flushes the buffered bytes, so curl reads the complete file.
    file.close();
    QProcess curl;
    // The empty "Expect:" header stops curl from asking for 100 Continue and waiting before it
    // sends the body. The headers= fields add FullPath, StartPos, FileSize and Uniq to the file's
    // part, which is where the device looks for them.
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-sS"), QStringLiteral("-H"), QStringLiteral("Expect:"), QStringLiteral("-F"),
                QStringLiteral("file=@%1;type=application/octet-stream;headers=\"FullPath: /curl/c.bin\";"
                               "headers=\"StartPos: 0\";headers=\"FileSize: 100000\";headers=\"Uniq: 4\"")
                    .arg(file.fileName()),
                plainEndpoint.url().toString() + QStringLiteral("/hollvue/fs/uploadMulti?sid=") + sid
                    + QStringLiteral("&nas=") + device.state().serial()});
    // The device runs in this process and needs its event loop to serve curl, so blocking in
    // QProcess::waitForFinished would stall both sides. The temporary RawClient sends no request
    // and only lends its waitFor.
    ASSERT_TRUE(RawClient(plainEndpoint).waitFor([&] { return curl.state() == QProcess::NotRunning; }));
    EXPECT_EQ(curl.exitCode(), 0) << curl.readAllStandardError().toStdString();
    // curl prints the body without the reply head, so the whole output can be compared here.
    EXPECT_EQ(curl.readAllStandardOutput(), "{\"status\":true,\"msg\":\"\",\"uniq\":4}\r\nend\r\n");
    EXPECT_EQ(stored(QStringLiteral("/curl/c.bin")), QByteArray(100'000, 'c'));
}

} // namespace
