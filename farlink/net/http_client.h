#pragma once
// Minimal HTTP/1.0 client: plain "http://", one request per connection, a
// response whose length the head announces. Connects and reads are bounded
// in time, and the whole request by its connect time-out plus one read
// time-out, so neither a silent nor a trickling server can hold a caller
// for long.
#include <atomic>
#include <cstdint>
#include <string>

namespace farlink {

struct HttpHead
{
    int32_t status = 0;
    std::string statusText;
    char location[1024] = {};
    char contentType[128] = {};
    uint8_t chunked = 0;
    int64_t contentLength = 0;
    uint32_t headLength = 0;
};

inline constexpr uint32_t kHttpDefaultConnectTimeoutMs = 8000;
inline constexpr uint32_t kHttpReadTimeoutMs = 16000;

bool ParseURL(const std::string &url, std::string &host, uint16_t &port, std::string &path);
bool parseHttpHead(const char *text, HttpHead &head);

// On success `out` holds the whole response, zero-terminated; on failure a
// message for the caller's log (or nothing, when sending failed). A time-out of 0 uses the
// default one. A response not complete within the connect time-out plus the
// read time-out fails as one not complete at all. A set cancel flag ends the
// call early, as a failure.
bool httpGet(const std::string &url, char *out, int32_t size, HttpHead &head, uint32_t connectTimeoutMs,
             uint32_t readTimeoutMs = kHttpReadTimeoutMs, const std::atomic<bool> *cancel = nullptr);
bool httpPost(const std::string &url, const char *body, int32_t length, char *out, int32_t size, HttpHead &head,
              uint32_t connectTimeoutMs, uint32_t readTimeoutMs = kHttpReadTimeoutMs,
              const std::atomic<bool> *cancel = nullptr);

} // namespace farlink
