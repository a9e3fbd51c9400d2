#pragma once
// The maker's portal on loopback: the session-creation call with its body
// scrambled and Base64-encoded as the client's is, its failure modes, and
// the plain web pages that the client falls back to while no tunnel is up.
#include "testing/tunnel/mini_http_server.h"

#include <functional>
#include <json/value.h>
#include <mutex>
#include <string>

namespace tunnel_testing {

class FakePortal
{
public:
    enum class Fault {
        None,
        // 404 instead of the answer.
        NotFound,
        // The answer without a "Content-Length" line.
        NoLength,
        // An answer larger than the client's buffer.
        Oversized,
        // 200 with a body that does not decode to JSON.
        Garbage,
        // The request is read and never answered.
        Silent,
    };

    // Takes the decoded request and gives the reply's members; the device
    // learns of the session here.
    using SessionHandler = std::function<Json::Value(const Json::Value &request)>;

    explicit FakePortal(SessionHandler onSession);

    // Port 0: any free port.
    bool start(const std::string &address, uint16_t port = 0);
    void stop() { m_server.stop(); }
    uint16_t port() const { return m_server.port(); }

    void setFault(Fault fault);
    // Requests that decoded; the latest one.
    int sessionRequests() const;
    // Every request read, whatever became of it.
    uint64_t requestsSeen() const { return m_server.requests(); }
    Json::Value lastRequest() const;
    // The body of every other GET: the portal's web site.
    static std::string webPage() { return "portal web page\n"; }

    // The portal's side of the scrambling, written from the description of
    // the exchange, apart from the client's.
    static std::string encode(const std::string &text);
    static std::string decode(const std::string &text);

private:
    MiniHttpReply answer(const MiniHttpRequest &request);

    SessionHandler m_onSession;
    mutable std::mutex m_lock;
    Fault m_fault = Fault::None;
    int m_sessionRequests = 0;
    Json::Value m_lastRequest;
    MiniHttpServer m_server;
};

} // namespace tunnel_testing
