#pragma once

#include "testing/http/http_message.h"
#include "testing/http/path_pattern.h"

#include <QByteArray>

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
    };

    static Fault status(int code);
    static Fault hold();
    static Fault delay(std::chrono::milliseconds releaseAfter);
    static Fault dropAfterHeaders();
    static Fault refuse();
    static Fault malformedBody(QByteArray body = QByteArrayLiteral("{\"status\":true,\"msg\":\"\",\"data\":{"));
    static Fault truncatedBody();

    // How many requests the fault spoils; always by default.
    Fault once() const { return times(1); }
    Fault times(int count) const;
    Fault always() const { return times(-1); }

private:
    explicit Fault(Kind kind) : m_kind(kind) {}
    friend class FaultTable;

    Kind m_kind;
    int m_status = 0;
    std::optional<std::chrono::milliseconds> m_releaseAfter;
    QByteArray m_body;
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

    void applyTo(HttpResponse &response) const;
};

class FaultTable
{
public:
    void inject(const QString &pathPattern, Fault fault);
    void clear() { m_entries.clear(); }

    // The plan for a request with these decoded path segments; each fault that
    // applies uses up one of its count.
    FaultPlan take(const QStringList &segments);

private:
    struct Entry
    {
        PathPattern pattern;
        Fault fault;
    };

    std::vector<Entry> m_entries;
};

} // namespace fixture
