#pragma once

// Device calls with the owner signed in on the wired address, checked against
// the requests that the fake device logged.
#include "connected_sdk_support.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"

#include <gtest/gtest.h>

#include <ostream>

// Request parts as text in failure messages.
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '"' << bytes.toStdString() << '"';
}

// Whether the client appends the session keys to the call's own query.
enum class Session { added, notSent };

class SignedInDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ConnectedSdk &sdk = ConnectedSdk::instance();
        sdk.reset();
        sdk.signIn();
        ASSERT_TRUE(sdk.waitForStatus(sdk.wiredUri(), ServerConnectivity::lan));
        sdk.waitForProbeSetsToEnd();
        const SdkUserInfo user = await(database().userDao().getUserInfo())->userInfo;
        m_sessionKeys = "sid=" + user.sessionId.toLatin1() + "&nas=" + user.nasSN.toLatin1();
        server().log().clear();
    }

    static fixture::FakeDevice &device() { return ConnectedSdk::instance().nas().device(); }
    static fixture::HttpServer &server() { return device().server(); }

    // "sid=…&nas=…" of the signed-in owner.
    const QByteArray &sessionKeys() const { return m_sessionKeys; }

    // The one request at `path` since the log was last cleared, with the
    // call's own query keys followed by the session keys unless notSent.
    void expectOneRequest(const QString &path, const QByteArray &method, const QByteArray &ownQuery,
                          const QByteArray &body, Session session) const
    {
        auto requests = server().log().withPath(path);
        // The server manager asks each local address the same before it probes it.
        if (path == u"/hollvue/misc/getSimpleSystemStatus" && !requests.isEmpty())
            requests.resize(1);
        ASSERT_EQ(requests.size(), 1);
        const fixture::HttpRequest &request = requests.first();
        EXPECT_EQ(request.method, method);
        QByteArray query = ownQuery;
        if (session == Session::added)
            query += (query.isEmpty() ? "" : "&") + m_sessionKeys;
        EXPECT_EQ(request.rawQuery, query);
        EXPECT_EQ(request.body, body);
    }

private:
    QByteArray m_sessionKeys;
};
