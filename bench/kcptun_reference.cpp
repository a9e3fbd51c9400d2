/*
 * Runs the two kcptun programs as child processes with the impairment forwarder between them. A
 * TCP connection to the client's port travels as UDP to the forwarder, on to the server's port,
 * and from there as TCP to the HTTP server. The constructor starts the server, the forwarder and
 * the client in that order, and a step that fails ends it early with m_ready still false. The
 * destructor stops them in the reverse order.
 */
#include "bench/kcptun_reference.h"

#include "farlink/platform/socket_api.h"
#include "testing/tunnel/loopback_http.h"
#include "testing/tunnel/tunnel_rig.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace tunnel_testing {

namespace {

// Both programs get this same list, since the encryption and compression settings have to agree at
// the two ends.
const char *const kCommonOptions[] = {"--mode", "fast2", "--crypt", "none", "--nocomp", "--quiet"};

bool onPath(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= directories.size()) {
        // After the last colon find() returns npos, which std::min turns into the length, so the
        // last directory is tried too. For "/usr/bin:/bin" the ends are 8 and 13; start then
        // becomes 14 and the loop stops.
        const size_t end = std::min(directories.find(':', start), directories.size());
        const std::string candidate = directories.substr(start, end - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Returns the child's pid, or -1 if it could not be started. The argv pointers borrow from the
// arguments, which outlive the call.
pid_t spawnQuietly(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::vector<std::string> withCommonOptions(std::vector<std::string> arguments)
{
    arguments.insert(arguments.end(), std::begin(kCommonOptions), std::end(kCommonOptions));
    return arguments;
}

void stopProcess(pid_t pid)
{
    // A pid of -1 would make kill() signal every process it may reach, and 0 the caller's own
    // group, so a program that never started is skipped.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

sockaddr_in loopbackEndpoint(uint16_t port)
{
    return farlink::platform::makeAddress(htonl(INADDR_LOOPBACK), htons(port));
}

// A port the system hands out now and is free right after; kcptun wants a
// number on its command line, not a socket.
uint16_t freeLoopbackPort(int type)
{
    const int fd = ::socket(AF_INET, type, 0);
    sockaddr_in address = loopbackEndpoint(0);
    socklen_t length = sizeof address;
    // Binding to port 0 lets the kernel choose, and getsockname() reads the choice back.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
                       && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    ::close(fd);
    return bound ? ntohs(address.sin_port) : 0;
}

} // namespace

bool KcptunReference::installed()
{
    return onPath("kcptun-client") && onPath("kcptun-server");
}

KcptunReference::KcptunReference(const LinkImpairment &path, uint16_t httpPort)
    : m_forwarder(path)
    , m_serverPort(freeLoopbackPort(SOCK_DGRAM))
    , m_clientPort(freeLoopbackPort(SOCK_STREAM))
{
    const std::string loopback = "127.0.0.1:";
    m_server = spawnQuietly(withCommonOptions({"kcptun-server", "-l", loopback + std::to_string(m_serverPort), "-t",
                                               loopback + std::to_string(httpPort)}));
    if (m_server < 0 || !m_forwarder.start(loopbackEndpoint(0), loopbackEndpoint(m_serverPort)))
        return;
    // The client is pointed at the forwarder and not at the server, so the forwarder must already
    // have its port.
    m_client = spawnQuietly(withCommonOptions({"kcptun-client", "-l", loopback + std::to_string(m_clientPort), "-r",
                                               loopback + std::to_string(m_forwarder.port())}));
    if (m_client < 0)
        return;
    m_ready = waitUntil(
        [this] {
            // The probe shows only that the client is listening; it sends nothing through the
            // tunnel.
            const int fd = connectLoopback(m_clientPort);
            if (fd < 0)
                return false;
            ::close(fd);
            return true;
        },
        5);
}

KcptunReference::~KcptunReference()
{
    stopProcess(m_client);
    m_forwarder.stop();
    stopProcess(m_server);
}

} // namespace tunnel_testing
