// Every request ends when its server goes silent: the shared client's calls and
// file bodies, and the calls over clients of their own (documents, m3u8,
// account switch), on virtual time against the fake device and portal.
#include "nas_sdk/api/disk.h"
#include "nas_sdk/api/fs.h"
#include "nas_sdk/api/m3u8.h"
#include "nas_sdk/api/sync.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/tests/qstring_printer.h"
#include "signed_in_device_test.h"
#include "testing/test_main/real_time_guard.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using fixture::Fault;

namespace {

class RequestTimeouts : public SignedInDeviceTest
{
protected:
    static ConnectedSdk &sdk() { return ConnectedSdk::instance(); }
    static fixture::HttpServer &portal() { return sdk().nas().portal().server(); }
    static SdkUserInfo user() { return await(database().userDao().getUserInfo())->userInfo; }

    // Runs `call` until it is certainly waiting on a silent server, then moves
    // virtual time: the call is still running a second before `limit` and has
    // ended at it. Gives what the call reported.
    static QString endedAfter(QCoro::Task<QString> call, const std::function<bool()> &waiting,
                              std::chrono::seconds limit)
    {
        return runUntilDone(std::move(call), [&](const bool &done) {
            if (!processEventsUntil(waiting))
                return;
            // The client hears that its request went out a moment after the server has it.
            processEventsUntil([] { return false; }, 200ms * realTimeGuardFactor);
            sdk().clock().advance(limit - 1s);
            drainEvents();
            EXPECT_FALSE(done) << "ended before " << limit.count() << " s of silence";
            sdk().clock().advance(1s);
            processEventsUntil([&done] { return done; });
        });
    }
};

// The failure of a call that must throw HttpError, as its message.
template<typename T>
QCoro::Task<QString> thrown(QCoro::Task<T> call)
{
    try {
        co_await std::move(call);
    } catch (const HttpError &error) {
        co_return error.failure().message;
    }
    co_return u"no failure"_s;
}

// The local error code of a failed envelope.
template<typename T>
QCoro::Task<QString> envelopeMsg(QCoro::Task<SdkResponse<T>> call)
{
    const SdkResponse<T> reply = co_await std::move(call);
    co_return reply.msg();
}

// Reads a whole file body; tells when its first bytes have been read.
QCoro::Task<> readBody(QString path, bool *started)
{
    std::unique_ptr<ReplyStream> body = co_await NasFS::download(path, CancelToken(), 0, u"U1000"_s);
    while (!(co_await body->next()).isEmpty())
        *started = true;
}

TEST_F(RequestTimeouts, ASilentServerEndsEachRequestAsANetworkError)
{
    const QString silence = u"no data for 30 s"_s;
    const QString networkError = u"Local_Msg_Network_Error"_s;
    const QString bodyPath = u"/hollvue/fs/download/U1000/Photos/a.jpg"_s;
    const QString documentPath = u"/hollvue/fs/download/U1000/Documents/readme.txt"_s;
    const QString diskListPath = u"/hollvue/disk/getDiskList"_s;
    const QString eventsPath = u"/hollvue/verysync/rest/localapi/events"_s;
    const QString m3u8Path = u"/hlsvod/merge"_s;
    const QString loginPath = u"/hollvue/user/login"_s;
    const QString savePath = QDir::home().filePath(u"silent-readme.txt"_s);
    bool bodyStarted = false;
    // The silent server has the request.
    const auto received = [](fixture::HttpServer &at, const QString &path) {
        return [&at, path] { return !at.log().withPath(path).isEmpty(); };
    };

    struct Row
    {
        const char *name;
        std::function<void()> silence;
        std::function<QCoro::Task<QString>()> call;
        std::function<bool()> waiting;
        std::chrono::seconds limit;
        QString failure;
    };
    const std::vector<Row> rows = {
        {"a device call", [&] { server().faults().inject(diskListPath, Fault::hold().once()); },
         [] { return envelopeMsg(NasDisk::getDiskList()); }, received(server(), diskListPath), 30s, networkError},
        {"the sync event long poll outlasts the device's own wait",
         [&] { server().faults().inject(eventsPath, Fault::hold().once()); },
         [] { return envelopeMsg(NasSync::getGlobalEventsList()); }, received(server(), eventsPath), 60s, networkError},
        {"a file body before its head", [&] { server().faults().inject(bodyPath, Fault::hold().once()); },
         [] { return thrown(NasFS::download(u"/Photos/a.jpg"_s, CancelToken(), 0, u"U1000"_s)); },
         received(server(), bodyPath), 30s, silence},
        {"a file body gone silent half-way", [] { device().downloads().holdAfterBytes = 1024; },
         [&bodyStarted] { return thrown(readBody(u"/Photos/a.jpg"_s, &bodyStarted)); },
         [&bodyStarted] { return bodyStarted; }, 30s, silence},
        {"a document", [&] { server().faults().inject(documentPath, Fault::hold().once()); },
         [&] {
             QUrl document = sdk().wiredUri();
             document.setPath(documentPath);
             document.setQuery(u"sid="_s + user().sessionId + u"&nas="_s + user().nasSN);
             return thrown(NasFS::downloadDocFile(CancelToken(), savePath, document));
         },
         received(server(), documentPath), 30s, silence},
        {"an m3u8 call", [&] { server().faults().inject(m3u8Path, Fault::hold().once()); },
         [] { return thrown(NasM3u8::getSdkM3u8List()); }, received(server(), m3u8Path), 30s, silence},
        {"an account switch", [&] { portal().faults().inject(loginPath, Fault::hold().once()); },
         [] {
             const SdkUserInfo signedIn = user();
             return thrown(NasUser::switchLogin(ownerPhone, signedIn.nasSN, u"OTHERNAS"_s, signedIn.sessionId,
                                                std::nullopt, u"OTHERNAS"_s));
         },
         received(portal(), loginPath), 30s, silence},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Signed in on the wired address again, the re-probe after the last row's failure over.
        SignedInDeviceTest::SetUp();
        row.silence();
        EXPECT_EQ(endedAfter(row.call(), row.waiting, row.limit), row.failure);
        device().downloads().holdAfterBytes.reset();
    }
    EXPECT_FALSE(QFile::exists(savePath));
}

TEST_F(RequestTimeouts, AConnectionNotMadeWithinTenSecondsEndsAClientOfItsOwnToo)
{
    // Takes the TCP connection and never answers the TLS handshake.
    QTcpServer blackHole;
    ASSERT_TRUE(blackHole.listen(QHostAddress(u"127.0.0.1"_s)));
    const QString savePath = QDir::home().filePath(u"unreached.txt"_s);
    const QUrl unreached(u"https://127.0.0.1:%1/hollvue/fs/download/U1000/a.txt"_s.arg(blackHole.serverPort()));

    const QString failure = endedAfter(thrown(NasFS::downloadDocFile(CancelToken(), savePath, unreached)),
                                       [&blackHole] { return blackHole.hasPendingConnections(); }, 10s);

    EXPECT_EQ(failure, u"connection time-out"_s);
    EXPECT_FALSE(QFile::exists(savePath));
}

} // namespace
