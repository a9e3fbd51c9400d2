// Runs one transfer of the test set (64 MiB at 5 % loss, checksums on) and
// writes every datagram both ends sent to a file, with the session's
// parameters beside it, for the independent decoder.
#include "testing/tunnel/transfer_harness.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CAPTURE_FILE\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    std::FILE *capture = std::fopen(path.c_str(), "wb");
    if (!capture) {
        std::perror(path.c_str());
        return 2;
    }
    tunnel_testing::TransferOptions options;
    options.bytes = 64 << 20;
    options.crcCheck = true;
    options.link.randomLoss = 0.05;
    options.link.seed = 13;
    options.capture = capture;
    const tunnel_testing::TransferResult result = tunnel_testing::runTransfer(options);
    std::fclose(capture);

    std::FILE *meta = std::fopen((path + ".meta").c_str(), "w");
    if (!meta) {
        std::perror((path + ".meta").c_str());
        return 2;
    }
    std::fprintf(meta, "magic=%u\nclient_terminal=%u\ndevice_terminal=%u\ndata_size=%d\ngroup=16\nparity=2\ncrc=1\n",
                 result.tunMagic, result.clientTerminal, result.deviceTerminal, result.dataSize);
    std::fclose(meta);
    std::printf("transfer %s: %llu bytes in %llu virtual ms\n", result.completed ? "completed" : "FAILED",
                static_cast<unsigned long long>(result.bytesDelivered), static_cast<unsigned long long>(result.transferMs));
    return result.completed ? 0 : 1;
}
