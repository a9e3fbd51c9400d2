#include "farlink/util/random.h"

#include <cerrno>
#include <cstddef>
#include <random>
#include <sys/random.h>

namespace farlink {

uint32_t nextRandom()
{
    uint32_t value = 0;
    auto *bytes = reinterpret_cast<unsigned char *>(&value);
    size_t filled = 0;
    while (filled < sizeof value) {
        const ssize_t got = ::getrandom(bytes + filled, sizeof value - filled, 0);
        if (got > 0) {
            filled += static_cast<size_t>(got);
        } else if (got < 0 && errno != EINTR) {
            // No getrandom (an old kernel or a sandbox's filter): the C++ library's source reads the device instead.
            static std::random_device device;
            return device();
        }
    }
    return value;
}

} // namespace farlink
