#pragma once
#include <cstdint>
#include <vector>

namespace farlink::platform {

// IPv4 addresses of the machine's interfaces in host order, in the system's
// order; false when the list cannot be read.
bool interfaceAddresses(std::vector<uint32_t> &addresses);

} // namespace farlink::platform
