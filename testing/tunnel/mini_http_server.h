#pragma once
// A small threaded HTTP/1.0 server on loopback for the tunnel's fixtures:
// one request per connection, answered by a handler, with the faults the
// client must survive (no length, silence) and large seeded bodies streamed
// without holding them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tunnel_testing {

struct MiniHttpRequest
{
    std::string method;
    std::string path;
    std::string query;
    // Names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;
};

struct MiniHttpReply
{
    int status = 200;
    std::string body;
    // This many bytes of SeededStream(streamSeed) follow the body.
    uint64_t streamBytes = 0;
    uint64_t streamSeed = 1;
    // A "Content-Length" line in the head.
    bool sendLength = true;
    // The request is read and never answered; the connection stays open.
    bool silent = false;
};

class MiniHttpServer
{
public:
    using Handler = std::function<MiniHttpReply(const MiniHttpRequest &)>;

    explicit MiniHttpServer(Handler handler);
    ~MiniHttpServer();
    MiniHttpServer(const MiniHttpServer &) = delete;
    MiniHttpServer &operator=(const MiniHttpServer &) = delete;

    // Port 0: any free port. False when the address cannot be bound.
    bool start(const std::string &address, uint16_t port);
    void stop();
    uint16_t port() const { return m_port; }
    uint64_t requests() const { return m_requests; }

private:
    void acceptLoop();
    void serve(int fd);
    bool readRequest(int fd, MiniHttpRequest &request);
    void holdUntilStop(int fd);

    Handler m_handler;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_requests{0};
    std::thread m_acceptThread;
    std::mutex m_lock;
    std::vector<int> m_open;
    std::vector<std::thread> m_workers;
};

} // namespace tunnel_testing
