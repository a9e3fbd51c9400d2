#pragma once

#include "testing/http/http_message.h"
#include "testing/http/path_pattern.h"

#include <QByteArray>
#include <QHostAddress>

#include <chrono>
#include <optional>
#include <vector>

namespace fixture {

// One way of spoiling the replies to a path, for the next N requests or for ever.
// Several faults on one path apply together (a delayed 503 is a status and a delay).
class Fault
{
public:
    enum class Kind {
        Status,           // answer with another HTTP status, same body
        Delay,            // hold the reply until released, or until the clock passes the delay
        DropAfterHeaders, // send the status line and headers, then close
        Refuse,           // close at once without answering; the handler does not run
                          // (a client may resend such a request on a new connection)
        MalformedBody,    // replace the body by text that is not JSON
        TruncatedBody,    // announce the whole length, send half, then close
        Answer,           // answer with a given reply instead; the handler does not run
    };

    static Fault status(int code);
    static Fault hold();
    static Fault delay(std::chrono::milliseconds releaseAfter);
    static Fault dropAfterHeaders();
    static Fault refuse();
    static Fault malformedBody(QByteArray body = QByteArrayLiteral("{\"status\":true,\"msg\":\"\",\"data\":{"));
    static Fault truncatedBody();
    static Fault answer(HttpResponse response);

    // How many requests the fault spoils; always by default.
    Fault once() const { return times(1); }
    Fault times(int count) const;
    Fault always() const { return times(-1); }
    // Only for requests that arrived at this local address, so that one address of
    // a device can fail while the others answer. A relayed request keeps the
    // portal's address.
    Fault onlyAt(const QHostAddress &address) const;

private:
    explicit Fault(Kind kind) : m_kind(kind) {}
    friend class FaultTable;

    Kind m_kind;
    int m_status = 0;
    std::optional<std::chrono::milliseconds> m_releaseAfter;
    QByteArray m_body;
    std::optional<HttpResponse> m_answer;
    std::optional<QHostAddress> m_onlyAt;
    int m_remaining = -1;
};

// What the faults of one request ask of its reply, merged.
struct FaultPlan
{
    enum class Ending { Complete, AfterHeaders, TruncatedBody };

    bool refuse = false;
    bool held = false;
    std::optional<std::chrono::milliseconds> releaseAfter; // only when held and not held for good
    Ending ending = Ending::Complete;
    std::optional<int> status;
    std::optional<QByteArray> replacementBody;
    std::optional<HttpResponse> answer;

    void applyTo(HttpResponse &response) const;
};

class FaultTable
{
public:
    void inject(const QString &pathPattern, Fault fault);
    void clear() { m_entries.clear(); }

    // The plan for a request; each fault that applies uses up one of its count.
    FaultPlan take(const HttpRequest &request);

private:
    struct Entry
    {
        PathPattern pattern;
        Fault fault;
    };

    std::vector<Entry> m_entries;
};

} // namespace fixture
