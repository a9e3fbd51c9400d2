#pragma once
// The device's web server as the tunnel reaches it: its serial-number page
// and files of seeded bytes of any size ("/file?size=N").
#include "testing/tunnel/mini_http_server.h"

#include <string>

namespace tunnel_testing {

inline constexpr uint64_t kDeviceFileSeed = 0x5EED0F11E5ull;

MiniHttpServer::Handler deviceWebHandler(std::string serial);

} // namespace tunnel_testing
