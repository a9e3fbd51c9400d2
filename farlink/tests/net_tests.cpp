// Sockets, the HTTP/1.0 client, the listener base, the name cache and the
// relay endpoint. Network traffic stays on 127.0.0.1.
#include "farlink/config/wire_settings.h"
#include "farlink/net/connlet.h"
#include "farlink/net/dns_cache.h"
#include "farlink/net/http_client.h"
#include "farlink/net/relay_fd.h"
#include "farlink/net/sock.h"
#include "farlink/platform/socket_api.h"
#include "testing/tunnel/virtual_clock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace farlink;

namespace {

// Accepts one connection, reads the request head and body, then answers with
// the given parts (each sent on its own) or, with none, stays silent until
// the client gives up.
class OneShotHttpServer
{
public:
    // beforeEachPart runs before each part is sent (a clock to move on, say).
    explicit OneShotHttpServer(std::vector<std::string> replyParts, std::function<void()> beforeEachPart = {})
        : m_beforeEachPart(std::move(beforeEachPart))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // Port 0 lets the system pick a free port, which boundPort reads back for url().
        sockaddr_in address = platform::makeAddress(htonl(INADDR_LOOPBACK), 0);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 1);
        m_port = platform::boundPort(m_listener);
        // The socket already listens here, so a client may connect as soon as the constructor
        // returns. Starting the thread in the body matters too: serve writes m_request, which is
        // declared after m_thread and must have been built by then.
        m_thread = std::thread([this, parts = std::move(replyParts)] { serve(parts); });
    }
    ~OneShotHttpServer()
    {
        // serve has to finish before the listener is closed. It waits in accept for one
        // connection, so a test that creates a server must also connect to it, or this join does
        // not return.
        m_thread.join();
        ::close(m_listener);
    }
    uint16_t port() const { return m_port; }
    std::string url(const std::string &path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    // Filled by the server thread without a lock. Read it after the client call has returned with
    // an answer: by then serve has stopped appending.
    const std::string &request() const { return m_request; }

private:
    void serve(const std::vector<std::string> &parts)
    {
        const int fd = ::accept(m_listener, nullptr, nullptr);
        if (fd < 0)
            return;
        char buffer[4096];
        // npos stands for "length not known yet"; the request cannot grow to that size, so the
        // loop goes on until the head has ended.
        size_t wanted = std::string::npos;
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            m_request.append(buffer, static_cast<size_t>(n));
            const size_t end = m_request.find("\r\n\r\n");
            if (end != std::string::npos && wanted == std::string::npos) {
                const size_t lengthAt = m_request.find("Content-Length: ");
                // The 4 skips the blank line that ends the head, and 16 is the length of
                // "Content-Length: ". A request without that field is complete with its head. For
                // "ping-body" the total is the head plus 9 bytes.
                wanted = end + 4 + (lengthAt == std::string::npos ? 0 : std::stoul(m_request.substr(lengthAt + 16)));
            }
            if (m_request.size() >= wanted)
                break;
        }
        // Separate sends with a yield between them give the client a chance to see the answer in
        // pieces. MSG_NOSIGNAL matters when the client has given up already: the send then fails
        // instead of ending the test program with SIGPIPE.
        for (const std::string &part : parts) {
            if (m_beforeEachPart)
                m_beforeEachPart();
            ::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
            std::this_thread::yield();
        }
        if (parts.empty()) {
            // Silent: wait for the client to give up and close.
            while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
        }
        ::close(fd);
    }

    std::function<void()> m_beforeEachPart;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::string m_request;
};

class FakeDatagramSocket : public platform::DatagramSocket
{
public:
    struct Datagram
    {
        std::vector<uint8_t> bytes;
        sockaddr_in peer;
    };
    // Keeps a copy of the bytes, because callers reuse their buffers, and reports the full length
    // as sent.
    ssize_t sendTo(const void *data, size_t length, const sockaddr_in &to) override
    {
        const auto *p = static_cast<const uint8_t *>(data);
        sent.push_back({std::vector<uint8_t>(p, p + length), to});
        return static_cast<ssize_t>(length);
    }
    // An empty inbox gives -1 at once instead of blocking. The copy is limited to the capacity,
    // but the result is the full datagram length, so a caller can notice that something was too
    // large.
    ssize_t receiveFrom(void *buffer, size_t capacity, sockaddr_in &from) override
    {
        if (inbox.empty())
            return -1;
        const Datagram d = inbox.front();
        inbox.pop_front();
        std::memcpy(buffer, d.bytes.data(), std::min(capacity, d.bytes.size()));
        from = d.peer;
        return static_cast<ssize_t>(d.bytes.size());
    }
    std::deque<Datagram> inbox;
    std::vector<Datagram> sent;
};

sockaddr_in endpoint(const char *address, uint16_t port)
{
    return platform::makeAddress(platform::parseDottedAddress(address), htons(port));
}

// A relay head as an endpoint or relay would write it.
std::vector<uint8_t> relayDatagram(uint8_t type, uint16_t sender, uint16_t receiver, size_t payload,
                                   uint32_t source = 0, uint16_t sourcePort = 0, uint32_t relay = 0)
{
    // The head takes 25 bytes: the type at 0, the source address and port at 1 and 5, a relay
    // address at 7, the sender's number at 11 and the receiver's at 23. The bytes between stay
    // zero. The two numbers are converted to network order here, while sourcePort is copied as
    // given, so callers pass it through htons.
    std::vector<uint8_t> d(25 + payload, 0);
    d[0] = type;
    std::memcpy(&d[1], &source, 4);
    std::memcpy(&d[5], &sourcePort, 2);
    std::memcpy(&d[7], &relay, 4);
    const uint16_t s = htons(sender), r = htons(receiver);
    std::memcpy(&d[11], &s, 2);
    std::memcpy(&d[23], &r, 2);
    return d;
}

} // namespace

TEST(ParseUrl, Table)
{
    struct Case
    {
        std::string url;
        bool ok;
        std::string host;
        uint16_t port;
        std::string path;
    };
    // The scheme must be lower-case "http". Outer blanks are dropped, an inner blank becomes %20,
    // and backslashes count as slashes. A colon in the path sets the port as well: ":81" gives 81
    // and ":ab" gives 0, while the path keeps its text.
    const Case cases[] = {
        {"http://10.1.2.3:8080/a/b?c=d", true, "10.1.2.3", 8080, "/a/b?c=d"},
        {"http://example.org", true, "example.org", 80, "/"},
        {"  http://h/a b  ", true, "h", 80, "/a%20b"},
        {"http:\\\\h\\x", true, "h", 80, "/x"},
        {"http://h\\x\\y", true, "h", 80, "/x/y"},
        {"https://h/", false, "", 0, ""},
        {"HTTP://h/", false, "", 0, ""},
        {"http://h/path:81", true, "h", 81, "/path:81"},
        {"http://h/path:ab", true, "h", 0, "/path:ab"},
    };
    for (const Case &c : cases) {
        std::string host, path;
        uint16_t port = 0;
        ASSERT_EQ(ParseURL(c.url, host, port, path), c.ok) << c.url;
        // After a refusal the outputs are not looked at, so the remaining columns of such rows are
        // fillers.
        if (!c.ok)
            continue;
        if (!c.host.empty()) {
            EXPECT_EQ(host, c.host) << c.url;
        }
        EXPECT_EQ(port, c.port) << c.url;
        EXPECT_EQ(path, c.path) << c.url;
    }
}

TEST(HttpHead, ParseTable)
{
    HttpHead head;
    // Field names match in any case, and blanks around a value are dropped. The text after the
    // blank line is not part of headLength, which is why the tests below find the body at out +
    // headLength.
    ASSERT_TRUE(parseHttpHead("HTTP/1.0 200 OK\r\ncontent-length:  12  \r\nLocation: /x\r\nX-Other: 1\r\n\r\nbody", head));
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.statusText, "200");
    EXPECT_EQ(head.contentLength, 12);
    EXPECT_STREQ(head.location, "/x");
    EXPECT_EQ(head.headLength, std::strlen("HTTP/1.0 200 OK\r\ncontent-length:  12  \r\nLocation: /x\r\nX-Other: 1\r\n\r\n"));

    HttpHead lf;
    // Lines may end in a bare line feed, and the value "Chunked" is recognised despite its
    // capital. Without a Content-Length field the length is 0.
    ASSERT_TRUE(parseHttpHead("HTTP/1.1 404 Not Found\nTransfer-Encoding: Chunked\nContent-Type: text/plain\n\n", lf));
    EXPECT_EQ(lf.status, 404);
    EXPECT_EQ(lf.chunked, 1);
    EXPECT_STREQ(lf.contentType, "text/plain");
    EXPECT_EQ(lf.contentLength, 0);

    HttpHead bad;
    // One bad line fails the whole head: here a field without a colon, next an overlong status
    // line.
    EXPECT_FALSE(parseHttpHead("HTTP/1.0 200 OK\r\nno colon here\r\n\r\n", bad));
    EXPECT_FALSE(parseHttpHead(("HTTP/1.0 200 " + std::string(2048, 'x') + "\r\n\r\n").c_str(), bad));
    EXPECT_FALSE(parseHttpHead("HTTP/1.0 200 OK\r\nContent-Length: 3\r\n", bad)); // head never ends
    HttpHead longValue;
    ASSERT_TRUE(parseHttpHead(("HTTP/1.0 200 OK\r\nContent-Type: " + std::string(500, 't') + "\r\n\r\n").c_str(), longValue));
    // An overlong value is cut to 127 characters, and the head is still accepted.
    EXPECT_EQ(std::strlen(longValue.contentType), 127u);
}

TEST(HttpClient, GetAcceptsAnExactResponseSplitAcrossSends)
{
    // The breaks fall after the status line and inside the body, so success requires the client to
    // go on reading until the announced 5 bytes are there.
    OneShotHttpServer server({"HTTP/1.0 200 OK\r\n", "Content-Length: 5\r\n\r\n", "he", "llo"});
    char out[256];
    HttpHead head;
    ASSERT_TRUE(httpGet(server.url("/sn"), out, sizeof out, head, 2000)) << out;
    // Building a string from the bare pointer relies on the zero that httpGet puts after the body.
    EXPECT_EQ(std::string(out + head.headLength), "hello");
    EXPECT_EQ(server.request(), "GET /sn HTTP/1.0\r\nHost: 127.0.0.1\r\nUser-Agent: Mozilla/4.0\r\n"
                                "Connection: Keep-Alive\r\nAccept: */*\r\n\r\n");
}

TEST(HttpClient, GetFailures)
{
    const std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    {
        // Head plus body exactly fill the buffer: no room for the terminator.
        OneShotHttpServer server({reply});
        // The buffer has 43 bytes, exactly the size of the reply. The same buffer carries the
        // error text after a failure, so it must hold that message as well.
        std::vector<char> out(reply.size());
        HttpHead head;
        EXPECT_FALSE(httpGet(server.url("/"), out.data(), static_cast<int32_t>(out.size()), head, 2000));
        EXPECT_STREQ(out.data(), "output buf is small!");
    }
    {
        OneShotHttpServer server({"HTTP/1.0 404 Not Found\r\n\r\n"});
        char out[256];
        HttpHead head;
        EXPECT_FALSE(httpGet(server.url("/missing"), out, sizeof out, head, 2000));
        // On a status other than success the message begins with the parser's error and also names
        // the requested path.
        EXPECT_NE(std::string(out).find("/missing"), std::string::npos);
        EXPECT_EQ(std::string(out).rfind("parseHttpHead err[", 0), 0u);
    }
    // A body shorter or longer than the head says: the error, never what arrived,
    // which may carry what a log must not show.
    for (const auto &[response, error] :
         {std::pair{"HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nshort", "recv body err!"},
          std::pair{"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nsecret", "response longer than its head says!"},
          std::pair{"HTTP/1.0 200 OK\r\n\r\nsecret", "response longer than its head says!"}}) {
        SCOPED_TRACE(response);
        OneShotHttpServer server({response});
        char out[256];
        HttpHead head;
        EXPECT_FALSE(httpGet(server.url("/"), out, sizeof out, head, 2000));
        EXPECT_STREQ(out, error);
    }
    char out[64];
    HttpHead head;
    EXPECT_FALSE(httpGet("ftp://x/", out, sizeof out, head, 100));
    EXPECT_STREQ(out, "ParseURL failed!");
}

TEST(HttpClient, SilentServerAndRefusedConnectEndTheCall)
{
    {
        // An empty list makes the server read the request and then say nothing. The last argument
        // of httpGet, 50, keeps the wait for the first bytes short.
        OneShotHttpServer server({});
        char out[256];
        HttpHead head;
        EXPECT_FALSE(httpGet(server.url("/"), out, sizeof out, head, 2000, 50));
        EXPECT_STREQ(out, "first recv err!");
    }
    // A port nobody listens on: refused at once, not reported as connected.
    CSockTcp probe;
    // Opening on port 0 yields a port that was free a moment ago; closing it again leaves nobody
    // listening there.
    ASSERT_TRUE(probe.open(0));
    const uint16_t unusedPort = probe.getLocalPort();
    probe.close();
    char out[64];
    HttpHead head;
    EXPECT_FALSE(httpGet("http://127.0.0.1:" + std::to_string(unusedPort) + "/", out, sizeof out, head, 5000));
    EXPECT_STREQ(out, "Connect err!");
}

TEST(HttpClient, OneDeadlineBoundsTheWholeRequest)
{
    // Each line of the head comes 15 s after the one before, just inside the
    // 16 s that one read may wait: twenty of them would hold the caller for
    // five minutes, or for hours with a larger buffer.
    tunnel_testing::VirtualClock clock;
    // Together with the status line and the last part there are 22 parts, each preceded by one
    // step of the clock: 22 * 15 s = 330 s in virtual time.
    std::vector<std::string> parts{"HTTP/1.0 200 OK\r\n"};
    for (int i = 0; i < 20; ++i)
        parts.push_back("X-Line: " + std::to_string(i) + "\r\n");
    parts.push_back("Content-Length: 2\r\n\r\nok");
    const auto slowly = [&clock] { clock.advance(15000); };
    {
        OneShotHttpServer server(parts, slowly);
        // The buffer is far larger than the whole answer, so time is what ends the call and not a
        // lack of room.
        char out[4096];
        HttpHead head;
        EXPECT_FALSE(httpGet(server.url("/"), out, sizeof out, head, 300));
        EXPECT_STREQ(out, "first recv err!");
    }
    {
        OneShotHttpServer server(parts, slowly);
        char out[4096];
        HttpHead head;
        const std::string body = "ping";
        EXPECT_FALSE(httpPost(server.url("/"), body.data(), static_cast<int32_t>(body.size()), out, sizeof out, head,
                              8000, 16000));
        // rfind with position 0 tests for a prefix; the POST message goes on after it with details
        // such as the number of bytes received.
        EXPECT_EQ(std::string(out).rfind("first recv err.", 0), 0u);
    }
    // The same answer within the deadline is taken.
    OneShotHttpServer server(parts, [&clock] { clock.advance(500); });
    char out[4096];
    HttpHead head;
    // The same 22 parts at half a second each add up to 11 s.
    ASSERT_TRUE(httpGet(server.url("/"), out, sizeof out, head, 300)) << out;
    EXPECT_EQ(std::string(out + head.headLength), "ok");
}

TEST(HttpClient, PostSendsBodyAndReadsReply)
{
    OneShotHttpServer server({"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n", "pong"});
    char out[256];
    HttpHead head;
    const std::string body = "ping-body";
    ASSERT_TRUE(httpPost(server.url("/hollvue/network/createSession?nas=SN1"), body.data(),
                         static_cast<int32_t>(body.size()), out, sizeof out, head, 2000))
        << out;
    EXPECT_EQ(std::string(out + head.headLength), "pong");
    // The comparison covers the whole request, so field order and spelling are fixed as well. The
    // query stays in the request line, Host carries no port, and Content-Length is the 9 bytes of
    // the body.
    EXPECT_EQ(server.request(), "POST /hollvue/network/createSession?nas=SN1 HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                                "User-Agent: Mozilla/4.0\r\nConnection: Keep-Alive\r\nContent-Length: 9\r\n"
                                "Content-Type: text/plain\r\nAccept: */*\r\n\r\nping-body");

    OneShotHttpServer silent({});
    // With no answer at all, the message reports how many bytes had come: 0.
    EXPECT_FALSE(httpPost(silent.url("/"), body.data(), static_cast<int32_t>(body.size()), out, sizeof out, head, 2000, 50));
    EXPECT_EQ(std::string(out).rfind("first recv err. recved:0", 0), 0u);
}

TEST(Sockets, LocalAddressesLeaveLoopbackOut)
{
    std::vector<uint32_t> addresses;
    ASSERT_TRUE(getLocalIpList(addresses));
    // The addresses are in host byte order, so the top byte is the first number of the dotted
    // form, and 127 marks loopback. A machine without other addresses gives an empty list and
    // passes.
    for (uint32_t address : addresses)
        EXPECT_NE(address >> 24, 127u);
}

TEST(ConnLet, ListenersBindAndReportPorts)
{
    CTcpProxyListen any;
    // Port 0 asks for any free port; getLocalPort must then report the real one and give the same
    // answer when asked again.
    ASSERT_TRUE(any.listenTcp(0, false));
    const int32_t port = any.getLocalPort();
    EXPECT_GT(port, 0);
    EXPECT_EQ(any.getLocalPort(), port);
    EXPECT_EQ(any.kind(), CConnLet::KindTcpProxyListen);

    CTcpProxyListen loopback;
    ASSERT_TRUE(loopback.bindToAddress("127.0.0.1", 0, false));
    EXPECT_GT(loopback.getLocalPort(), 0);
    CTcpProxyListen zero;
    // The wildcard address is refused here; listening on all addresses goes through listenTcp.
    EXPECT_FALSE(zero.bindToAddress("0.0.0.0", 0, false));
    CConnNetListen base;
    EXPECT_EQ(base.kind(), CConnLet::KindNetListen);
}

TEST(ConnLet, DefaultReaderRejectsOversizedHeadsAndTakesHttp)
{
    struct Reader : CConnNetListen
    {
        // Stores the receive buffer as text up to its first zero, so the comparison below also
        // depends on the reader ending the data with one.
        void onPacket() override { packets.push_back(std::string(reinterpret_cast<const char *>(receiveBuffer().data()))); }
        // Puts one end of a socket pair where an accepted connection would be, so onReadable can
        // be driven without a listener.
        void adopt(int fd) { m_socket = fd; }
        std::vector<std::string> packets;
    };
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    Reader reader;
    reader.adopt(pair[0]);
    reader.setBuffers(64, 0);
    // The request is 25 bytes long and fits the 64 set above. It has no packet head, yet it must
    // arrive as a packet; the send leaves out the array's final zero.
    const char request[] = "GET /farlink HTTP/1.0\r\n\r\n";
    ::send(pair[1], request, sizeof request - 1, 0);
    platform::setNonBlocking(pair[0], true);
    EXPECT_EQ(reader.onReadable(), 1);
    ASSERT_FALSE(reader.packets.empty());
    EXPECT_EQ(reader.packets.back(), request);

    // Just the four head bytes are sent. The reader must refuse on their strength alone, without
    // waiting for a body.
    const uint8_t tooLong[4] = {0, 7, 200, 0};
    ::send(pair[1], tooLong, 4, 0);
    EXPECT_EQ(reader.onReadable(), -1);
    EXPECT_NE(std::string(reader.errorText()).find("!_isValidPackHdr"), std::string::npos);
    ::close(pair[1]);
}

TEST(DnsCache, LiteralsQueueingAndLimits)
{
    tunnel_testing::VirtualClock clock;
    std::map<std::string, std::string> records = {{"alpha", "10.0.0.1"}, {"beta", "10.0.0.2"}, {"zero", "0.0.0.0"}};
    int lookups = 0;
    // The resolver is replaced by a table that counts its calls, and the trailing 1 is the limit
    // on cached names. The "zero" record counts as a failed lookup.
    CDnsCache cache(
        [&](const std::string &name, std::string &address) {
            ++lookups;
            const auto hit = records.find(name);
            if (hit == records.end() || hit->second == "0.0.0.0")
                return false;
            address = hit->second;
            return true;
        },
        1);

    std::string address;
    // Dotted addresses are answered from their own text: nothing is queued and the resolver is not
    // called.
    for (const char *literal : {"255.255.255.255", "127.0.0.1"}) {
        EXPECT_TRUE(cache.resolveName(literal, address));
        EXPECT_EQ(address, literal);
        EXPECT_TRUE(cache.lookupCachedAddress(literal, address));
    }
    EXPECT_EQ(cache.pendingCount(), 0u);
    EXPECT_EQ(lookups, 0);

    // A miss returns at once and queues the name for resolverPass. The second miss finds it queued
    // already, so one entry remains.
    EXPECT_FALSE(cache.lookupCachedAddress("alpha", address));
    EXPECT_FALSE(cache.lookupCachedAddress("alpha", address));
    EXPECT_EQ(cache.pendingCount(), 1u);
    // The caller owns the time of the last refresh and hands it to each pass, which is how the
    // 60-second rule further down is kept.
    int64_t lastRefresh = clock.secondsNow();
    cache.resolverPass(lastRefresh);
    ASSERT_TRUE(cache.lookupCachedAddress("alpha", address));
    EXPECT_EQ(address, "10.0.0.1");
    // A name that is cached already is not queued again.
    cache.addPendingName("alpha");
    EXPECT_EQ(cache.pendingCount(), 0u);
    cache.addPendingName("gamma");
    cache.addPendingName("gamma");
    // Unlike a repeated lookup, adding the same unknown name twice leaves two entries.
    EXPECT_EQ(cache.pendingCount(), 2u);

    // The limit (1 here) stops resolveName from caching, not from answering.
    EXPECT_TRUE(cache.resolveName("beta", address));
    EXPECT_EQ(address, "10.0.0.2");
    // This miss queues beta, which makes the third entry counted below.
    EXPECT_FALSE(cache.lookupCachedAddress("beta", address));
    EXPECT_FALSE(cache.resolveName("zero", address));
    EXPECT_EQ(cache.pendingCount(), 3u); // gamma twice and beta: a blocking miss queues nothing
    const int lookupsSoFar = lookups;
    EXPECT_TRUE(cache.resolveName("alpha", address)); // cached: the resolver is not asked
    EXPECT_EQ(address, "10.0.0.1");
    EXPECT_EQ(lookups, lookupsSoFar);
    cache.resolverPass(lastRefresh);
    // The limit holds on the background path too, so the names refreshed stay
    // bounded; a queued name that could not be kept is not even looked up.
    EXPECT_FALSE(cache.lookupCachedAddress("beta", address));
    EXPECT_EQ(cache.knownCount(), 1u);
    EXPECT_EQ(lookups, lookupsSoFar);

    // A changed record is seen at the first refresh a minute later; a failing one keeps its address.
    records["alpha"] = "10.0.0.9";
    records.erase("beta");
    clock.advance(59000);
    // After 59 seconds the changed record must not show yet; the one further second completes the
    // minute and brings the new address.
    cache.resolverPass(lastRefresh);
    cache.lookupCachedAddress("alpha", address);
    EXPECT_EQ(address, "10.0.0.1");
    clock.advance(1000);
    cache.resolverPass(lastRefresh);
    cache.lookupCachedAddress("alpha", address);
    EXPECT_EQ(address, "10.0.0.9");
}

TEST(DnsCache, SystemLookupAndThreadStop)
{
    std::string address;
    EXPECT_TRUE(CDnsCache::lookupHostAddress("127.0.0.2", address));
    EXPECT_EQ(address, "127.0.0.2");
    // The wildcard address and the empty name count as failures, so neither can come back as a
    // usable host.
    EXPECT_FALSE(CDnsCache::lookupHostAddress("0.0.0.0", address));
    EXPECT_FALSE(CDnsCache::lookupHostAddress("", address));
    auto cache = std::make_unique<CDnsCache>();
    ASSERT_TRUE(cache->startThread());
    cache.reset(); // stops and waits
}

TEST(RelayEndpoint, DirectAndRelayedSends)
{
    FakeDatagramSocket socket;
    CRelayFD direct(&socket, 100, 200, "DIRECT", "");
    uint8_t buffer[2100] = {};
    const sockaddr_in peer = endpoint("127.0.0.5", 4000);
    // relaySend writes its head into the 25 bytes before the pointer it is given, so callers must
    // leave that room. The result counts the payload alone: 2023 + 25 = 2048 bytes go out, and one
    // byte more is refused with nothing sent.
    EXPECT_EQ(direct.relaySend(buffer + 25, 2023, peer), 2023);
    ASSERT_EQ(socket.sent.size(), 1u);
    EXPECT_EQ(socket.sent[0].bytes.size(), 2048u);
    EXPECT_EQ(socket.sent[0].peer.sin_port, peer.sin_port);
    EXPECT_EQ(socket.sent[0].bytes[0], 1);
    // Bytes 7 to 10 name a relay, and on a direct route they are zero.
    EXPECT_EQ(std::vector<uint8_t>(socket.sent[0].bytes.begin() + 7, socket.sent[0].bytes.begin() + 11),
              std::vector<uint8_t>(4, 0));
    EXPECT_EQ(direct.relaySend(buffer + 25, 2024, peer), -1);

    CRelayFD relayed(&socket, 100, 200, "127.0.0.9:3001", "127.0.0.9:3005");
    // Both texts name the same host here, and the port of the second one is used.
    EXPECT_EQ(ntohs(relayed.relayPort()), 3005);
    relayed.relaySend(buffer + 25, 10, peer);
    EXPECT_EQ(socket.sent.back().peer.sin_addr.s_addr, platform::parseDottedAddress("127.0.0.9"));
    EXPECT_EQ(ntohs(socket.sent.back().peer.sin_port), 3005);
    // The destination fields still name the peer.
    EXPECT_EQ(std::memcmp(&socket.sent.back().bytes[13], &peer.sin_addr.s_addr, 4), 0);

    CRelayFD farOnly(&socket, 1, 2, "", "127.0.0.9:3002");
    // Without a first relay the second one serves as the relay.
    EXPECT_EQ(ntohs(farOnly.relayPort()), 3002);
}

TEST(RelayEndpoint, ReceiveChecksAndForwarding)
{
    FakeDatagramSocket socket;
    const uint32_t relayAddress = platform::parseDottedAddress("127.0.0.9");
    CRelayFD fd(&socket, 100, 200, "127.0.0.9:3001", "");
    uint8_t buffer[25 + 1513];
    sockaddr_in from{};
    const sockaddr_in relay = endpoint("127.0.0.9", 3001);
    const sockaddr_in other = endpoint("127.0.0.7", 5000);

    // One byte short of a head. The cases that follow show that a bare head gives 0, a sender
    // number other than the peer's 200 gives -1, and so does a payload one byte above the capacity
    // of 1513.
    socket.inbox.push_back({std::vector<uint8_t>(24, 1), other});
    EXPECT_EQ(fd.relayRecv(buffer + 25, 1513, from), -1);
    socket.inbox.push_back({relayDatagram(1, 200, 100, 0), other});
    EXPECT_EQ(fd.relayRecv(buffer + 25, 1513, from), 0);
    socket.inbox.push_back({relayDatagram(1, 201, 100, 5), other});
    EXPECT_EQ(fd.relayRecv(buffer + 25, 1513, from), -1);
    socket.inbox.push_back({relayDatagram(1, 200, 100, 1514), other});
    EXPECT_EQ(fd.relayRecv(buffer + 25, 1513, from), -1);

    const uint32_t original = platform::parseDottedAddress("127.0.0.3");
    const uint32_t farRelay = platform::parseDottedAddress("127.0.0.8");
    socket.inbox.push_back({relayDatagram(0, 200, 100, 7, original, htons(6000), farRelay), relay});
    EXPECT_EQ(fd.relayRecv(buffer + 25, 1513, from), 7);
    EXPECT_EQ(from.sin_addr.s_addr, original);
    EXPECT_EQ(ntohs(from.sin_port), 6000);
    // The far relay it names goes into the heads sent only once the datagram has passed the peer's checks.
    EXPECT_EQ(fd.farRelayAddress(), 0u);
    fd.adoptNamedFarRelay();
    EXPECT_EQ(fd.farRelayAddress(), farRelay);
    // The head names an address without a port; the port is the 3001 of the session's own relay.
    EXPECT_EQ(fd.farRelayPort(), htons(3001));
    uint8_t sent[25 + 8] = {};
    fd.relaySend(sent + 25, 8, endpoint("127.0.0.3", 6000));
    // Bytes 19 to 22 of an outgoing head carry the far relay that was just adopted.
    EXPECT_EQ(std::memcmp(&socket.sent.back().bytes[19], &farRelay, 4), 0);

    // The same from elsewhere names a source that no relay vouches for: dropped, far relay untouched.
    socket.inbox.push_back({relayDatagram(0, 200, 100, 7, original, htons(6001), relayAddress), other});
    EXPECT_EQ(fd.relayRecv(buffer + 25, 1513, from), -1);
    // Calling this after a dropped datagram must change nothing, so the drop has to leave no name
    // waiting.
    fd.adoptNamedFarRelay();
    EXPECT_EQ(fd.farRelayAddress(), farRelay);
    // A far relay that a head named vouches for no one: anyone can name itself so through the relay.
    socket.inbox.push_back({relayDatagram(0, 200, 100, 7, original, htons(6002), farRelay),
                            endpoint("127.0.0.8", 3001)});
    EXPECT_EQ(fd.relayRecv(buffer + 25, 1513, from), -1);
    // A datagram dropped after relayRecv names no far relay for later heads.
    socket.inbox.push_back({relayDatagram(0, 200, 100, 7, original, htons(6000), relayAddress), relay});
    // Accepted but deliberately not adopted: this leaves relayAddress waiting. The dropped
    // datagram that follows has to clear it, or the adopt call after it would replace farRelay.
    EXPECT_EQ(fd.relayRecv(buffer + 25, 1513, from), 7);
    socket.inbox.push_back({relayDatagram(0, 200, 100, 7, original, htons(6002), farRelay),
                            endpoint("127.0.0.8", 3001)});
    EXPECT_EQ(fd.relayRecv(buffer + 25, 1513, from), -1);
    fd.adoptNamedFarRelay();
    EXPECT_EQ(fd.farRelayAddress(), farRelay);

    // The far relay of the portal's reply, which the route was set up with, is taken.
    CRelayFD withFarRelay(&socket, 100, 200, "127.0.0.9:3001", "127.0.0.6:3004");
    socket.inbox.push_back({relayDatagram(0, 200, 100, 7, original, htons(6003), farRelay),
                            endpoint("127.0.0.6", 3004)});
    // The sender here matches the second relay text given to the constructor, so its word on the
    // source is accepted just like that of the first relay.
    EXPECT_EQ(withFarRelay.relayRecv(buffer + 25, 1513, from), 7);
    EXPECT_EQ(from.sin_addr.s_addr, original);
    EXPECT_EQ(ntohs(from.sin_port), 6003);

    // A direct route has no relay: every forwarded datagram is dropped.
    CRelayFD direct(&socket, 100, 200, "DIRECT", "");
    // Even the address that served as relay above is refused, because this endpoint was set up
    // without one.
    for (const sockaddr_in &sender : {relay, other}) {
        socket.inbox.push_back({relayDatagram(0, 200, 100, 7, original, htons(6000), farRelay), sender});
        EXPECT_EQ(direct.relayRecv(buffer + 25, 1513, from), -1);
    }
}

TEST(RelayEndpoint, AnswersOnlyTheSessionsRelayServer)
{
    FakeDatagramSocket socket;
    CRelayFD fd(&socket, 100, 200, "DIRECT", "");
    uint8_t buffer[25 + 1513];
    sockaddr_in from{};
    // The query is a bare head of type 2 plus two bytes, with 0x20 in the second of them.
    std::vector<uint8_t> query = relayDatagram(2, 0, 0, 2);
    query[26] = 0x20;
    // 27 bytes in would be 68 out: never towards a sender that is not the relay server.
    struct Case
    {
        const char *name;
        uint32_t relayServer;
        sockaddr_in sender;
        bool answered;
    };
    const uint32_t relayServer = platform::parseDottedAddress("127.0.0.4");
    // An address of 0 means that no relay server is known. The last two rows differ in port alone,
    // and both are answered: the check is on the address.
    const Case cases[] = {
        {"no relay server known", 0, endpoint("127.0.0.4", 3003), false},
        {"another sender", relayServer, endpoint("127.0.0.5", 3003), false},
        {"the relay server", relayServer, endpoint("127.0.0.4", 3003), true},
        {"the relay server on another of its ports", relayServer, endpoint("127.0.0.4", 3006), true},
    };
    for (const Case &c : cases) {
        socket.sent.clear();
        fd.answerQueriesFrom(c.relayServer);
        socket.inbox.push_back({query, c.sender});
        // The result is 0 whether or not an answer went out, so a query never looks like tunnel
        // data to the caller.
        EXPECT_EQ(fd.relayRecv(buffer + 25, 1513, from), 0) << c.name;
        ASSERT_EQ(socket.sent.size(), c.answered ? 1u : 0u) << c.name;
        if (!c.answered)
            continue;
        const auto &answer = socket.sent[0];
        // The 68 bytes are a 25-byte head and 43 bytes of answer. Byte 26 comes back as 0x21, one
        // above the value in the query, and the answer goes to the exact port that asked.
        EXPECT_EQ(answer.bytes.size(), 68u);
        EXPECT_EQ(answer.bytes[0], 3);
        EXPECT_EQ(answer.bytes[26], 0x21);
        EXPECT_EQ(answer.bytes[58], 5);
        EXPECT_EQ(answer.peer.sin_addr.s_addr, c.sender.sin_addr.s_addr);
        EXPECT_EQ(answer.peer.sin_port, c.sender.sin_port);
    }

    std::vector<uint8_t> other = relayDatagram(2, 0, 0, 2);
    // The relay server set by the last case is still in force and is also the sender here, so the
    // silence is due to this byte: a message that looks like an answer is not answered in turn.
    other[26] = 0x21;
    socket.sent.clear();
    socket.inbox.push_back({other, endpoint("127.0.0.4", 3003)});
    EXPECT_EQ(fd.relayRecv(buffer + 25, 1513, from), 0);
    EXPECT_TRUE(socket.sent.empty());
}
