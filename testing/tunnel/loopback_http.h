#pragma once
// A plain HTTP/1.0 client for loopback ports, and curl when it is
// installed: what a local program does with the tunnel's web listener.
// Bodies of seeded bytes are checked as they arrive.
#include <cstdint>
#include <string>

namespace tunnel_testing {

struct Fetched
{
    std::string head;
    uint64_t bodyBytes = 0;
    // A seeded body matched the device's file byte for byte.
    bool identical = false;
    // An unseeded body as it came.
    std::string body;
};

// A connected socket to 127.0.0.1:port with a 30 s receive time-out, or -1.
int connectLoopback(int port);
// Reads an answer to its end.
Fetched readAnswer(int fd, bool seeded);
Fetched fetch(int port, const std::string &path, bool seeded);
// "/file?size=N" through curl when installed, else through fetch().
Fetched downloadFile(int port, uint64_t bytes);

} // namespace tunnel_testing
