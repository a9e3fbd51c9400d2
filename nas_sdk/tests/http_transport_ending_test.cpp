// A request the transport ends in the turn that sent it, before Qt has started
// it: cancelled, or timed out when time moves on at once.
#include "nas_sdk/network/cancel_token.h"
#include "nas_sdk/network/http_transport.h"
#include "nas_sdk/tests/runtime_test_support.h"
#include "testing/http/http_server.h"
#include "testing/test_main/real_time_guard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

struct EarlyEnding
{
    const char *name;
    bool timedOut; // else cancelled
    TransportFailure::Kind kind;
    QString message;
};

void PrintTo(const EarlyEnding &ending, std::ostream *out)
{
    *out << ending.name;
}

class HttpTransportEnding : public ::testing::TestWithParam<EarlyEnding>
{
};

// Qt reports the abort of a reply it has not started again once its start
// comes round: the request is ended once all the same, and what awaited it
// is not resumed a second time.
TEST_P(HttpTransportEnding, ARequestEndedInTheTurnThatSentItEndsOnce)
{
    const EarlyEnding &ending = GetParam();
    VirtualTime time(Clock::TimePoint{});
    fixture::HttpServer server;
    server.route("POST", u"/hello"_s, [](const fixture::HttpRequest &) { return fixture::HttpResponse::success(); });
    const auto endpoint = server.listen(QHostAddress(QHostAddress::LocalHost));
    ASSERT_TRUE(endpoint) << server.errorString().toStdString();
    const QString url = u"http://127.0.0.1:%1/hello"_s.arg(endpoint->port);
    HttpTransport transport{{}};
    CancelToken token;
    NasOption options;
    options.cancelToken = token;

    std::optional<TransportFailure> failure;
    try {
        auto sending = transport.send(NasRequest::postJson(url, Json{{"page", 0}}).with(options), QUrl(url));
        runUntilDone(std::move(sending), [&](const bool &done) {
            if (ending.timedOut)
                time.clock->advance(HttpTransport::connectTimeout);
            else
                token.cancel();
            processEventsUntil([&done] { return done; });
        });
    } catch (const HttpError &error) {
        failure = error.failure();
    }
    // Room for Qt to start the reply all the same, while it is not deleted
    // yet, and report its end again once the server's answer is back.
    processEventsUntil([] { return false; }, 300ms * realTimeGuardFactor);
    ASSERT_TRUE(failure.has_value()) << "the request was answered";
    EXPECT_EQ(failure->kind, ending.kind);
    EXPECT_EQ(failure->message, ending.message);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, HttpTransportEnding,
    ::testing::Values(EarlyEnding{"Cancelled", false, TransportFailure::Kind::cancelled, u"cancelled"_s},
                      EarlyEnding{"TimedOut", true, TransportFailure::Kind::transport, u"connection time-out"_s}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
