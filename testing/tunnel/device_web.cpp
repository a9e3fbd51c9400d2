#include "testing/tunnel/device_web.h"

#include <cstdlib>

namespace tunnel_testing {

MiniHttpServer::Handler deviceWebHandler(std::string serial)
{
    return [serial = std::move(serial)](const MiniHttpRequest &request) {
        MiniHttpReply reply;
        if (request.path == "/hollvue/misc/getNasSN") {
            reply.body = serial + "\r\n";
        } else if (request.path == "/file" && request.query.rfind("size=", 0) == 0) {
            reply.streamBytes = std::strtoull(request.query.c_str() + 5, nullptr, 10);
            reply.streamSeed = kDeviceFileSeed;
        } else {
            reply.status = 404;
            reply.body = "no such page";
        }
        return reply;
    };
}

} // namespace tunnel_testing
