// Stand-alone UDP impairment forwarder, for any UDP program on loopback:
//   udp_impair --listen 127.0.0.1:4000 --target 127.0.0.1:5000 --loss 0.05 --delay 10
// Runs until interrupted.
#include "farlink/platform/socket_api.h"
#include "testing/tunnel/udp_impair_forwarder.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool parseEndpoint(const char *text, sockaddr_in &endpoint)
{
    const std::string value = text;
    const size_t colon = value.rfind(':');
    if (colon == std::string::npos)
        return false;
    const uint32_t address = farlink::platform::parseDottedAddress(value.substr(0, colon).c_str());
    if (address == INADDR_NONE || (ntohl(address) >> 24) != 127)
        return false;
    endpoint = farlink::platform::makeAddress(address, htons(static_cast<uint16_t>(std::atoi(value.c_str() + colon + 1))));
    return true;
}

// Returns the exit status for a bad command line, so main can return the call directly; a failed
// start exits with 1 instead.
int usage(const char *program)
{
    std::fprintf(stderr,
                 "usage: %s --listen ADDR:PORT --target ADDR:PORT [--loss SHARE] [--burst-loss SHARE]\n"
                 "       [--burst-length N] [--delay MS] [--jitter MS] [--reorder SHARE] [--reorder-delay MS]\n"
                 "       [--duplicate SHARE] [--rate BYTES_PER_S] [--queue BYTES] [--blackhole] [--seed N]\n"
                 "Addresses must be on 127.0.0.0/8.\n",
                 program);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    tunnel_testing::LinkImpairment impairment;
    // Set explicitly so that no delay applies unless --delay asks for one, whatever the struct's
    // own default is.
    impairment.oneWayDelayMs = 0;
    sockaddr_in listen{};
    sockaddr_in target{};
    bool haveListen = false;
    bool haveTarget = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Takes no value, so it must be handled before the check that another argument follows;
        // otherwise it could not stand last.
        if (option == "--blackhole") {
            impairment.blackhole = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage(argv[0]);
        // Moves i onto the value, and the loop's own step then reaches the next option.
        const char *value = argv[++i];
        // A malformed endpoint only leaves its flag false and is reported after the loop. If the
        // option is repeated, the last one decides.
        if (option == "--listen")
            haveListen = parseEndpoint(value, listen);
        else if (option == "--target")
            haveTarget = parseEndpoint(value, target);
        else if (option == "--loss")
            impairment.randomLoss = std::atof(value);
        else if (option == "--burst-loss")
            impairment.burstLoss = std::atof(value);
        else if (option == "--burst-length")
            impairment.burstLength = std::atof(value);
        else if (option == "--delay")
            impairment.oneWayDelayMs = static_cast<uint32_t>(std::atoi(value));
        else if (option == "--jitter")
            impairment.jitterMs = static_cast<uint32_t>(std::atoi(value));
        else if (option == "--reorder")
            impairment.reorder = std::atof(value);
        else if (option == "--reorder-delay")
            impairment.reorderDelayMs = static_cast<uint32_t>(std::atoi(value));
        else if (option == "--duplicate")
            impairment.duplicate = std::atof(value);
        else if (option == "--rate")
            impairment.rateBytesPerSecond = std::strtoull(value, nullptr, 10);
        else if (option == "--queue")
            impairment.queueBytes = std::strtoull(value, nullptr, 10);
        else if (option == "--seed")
            impairment.seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
        else
            return usage(argv[0]);
    }
    // atof gives 0 for text that is not a number, so "--burst-length x" ends here, as 0 is below
    // 1.
    if (!haveListen || !haveTarget || impairment.burstLoss >= 1.0 || impairment.burstLength < 1.0)
        return usage(argv[0]);

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before the forwarder's thread starts, so only sigwait sees them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    tunnel_testing::UdpImpairForwarder forwarder(impairment);
    if (!forwarder.start(listen, target)) {
        std::perror("udp_impair: bind");
        return 1;
    }
    std::printf("udp_impair listening on port %u\n", forwarder.port());
    // Output to a pipe or file is normally buffered in full, so without the flush a waiting script
    // would not see the port until exit.
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    // Joins the forwarding thread before the counters are read, so the printed totals are final.
    forwarder.stop();
    const tunnel_testing::LinkCounters counters = forwarder.counters();
    std::printf("sent=%llu lost=%llu queue_drops=%llu duplicated=%llu reordered=%llu\n",
                static_cast<unsigned long long>(counters.sent), static_cast<unsigned long long>(counters.lost),
                static_cast<unsigned long long>(counters.queueDrops),
                static_cast<unsigned long long>(counters.duplicated),
                static_cast<unsigned long long>(counters.reordered));
    return 0;
}
