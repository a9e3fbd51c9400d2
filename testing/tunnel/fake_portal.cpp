#include "testing/tunnel/fake_portal.h"

#include "farlink/config/wire_settings.h"

#include <algorithm>
#include <json/json.h>
#include <memory>
#include <openssl/evp.h>

namespace tunnel_testing {

namespace {

void rotateRight(std::string &bytes, int amount)
{
    if (bytes.empty())
        return;
    const size_t distance = static_cast<size_t>(amount) % bytes.size();
    std::rotate(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(distance), bytes.end());
}

void rotateLeft(std::string &bytes, int amount)
{
    if (bytes.empty())
        return;
    const size_t distance = static_cast<size_t>(amount) % bytes.size();
    std::rotate(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(distance), bytes.end());
}

void applyKey(std::string &bytes, const std::string &key)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
}

std::string base64(const std::string &bytes)
{
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(text.data()),
                                       reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

std::string unbase64(const std::string &text)
{
    if (text.empty() || text.size() % 4 != 0)
        return {};
    std::string bytes(text.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(bytes.data()),
                                       reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
    if (length < 0)
        return {};
    const size_t padding = text.size() - text.find_last_not_of('=') - 1;
    bytes.resize(static_cast<size_t>(length) - std::min<size_t>(padding, 2));
    return bytes;
}

} // namespace

std::string FakePortal::encode(const std::string &text)
{
    const farlink::WireSettings &keys = farlink::wireSettings();
    std::string bytes = text;
    rotateRight(bytes, keys.sessionRotation2);
    applyKey(bytes, keys.sessionKey2);
    rotateLeft(bytes, keys.sessionRotation1);
    applyKey(bytes, keys.sessionKey1);
    return base64(bytes);
}

std::string FakePortal::decode(const std::string &text)
{
    const farlink::WireSettings &keys = farlink::wireSettings();
    std::string bytes = unbase64(text);
    applyKey(bytes, keys.sessionKey1);
    rotateRight(bytes, keys.sessionRotation1);
    applyKey(bytes, keys.sessionKey2);
    rotateLeft(bytes, keys.sessionRotation2);
    return bytes;
}

FakePortal::FakePortal(SessionHandler onSession)
    : m_onSession(std::move(onSession))
    , m_server([this](const MiniHttpRequest &request) { return answer(request); })
{
}

bool FakePortal::start(const std::string &address, uint16_t port)
{
    return m_server.start(address, port);
}

void FakePortal::setFault(Fault fault)
{
    std::lock_guard lock(m_lock);
    m_fault = fault;
}

int FakePortal::sessionRequests() const
{
    std::lock_guard lock(m_lock);
    return m_sessionRequests;
}

Json::Value FakePortal::lastRequest() const
{
    std::lock_guard lock(m_lock);
    return m_lastRequest;
}

MiniHttpReply FakePortal::answer(const MiniHttpRequest &request)
{
    MiniHttpReply reply;
    if (request.path != "/hollvue/network/createSession") {
        reply.body = webPage();
        return reply;
    }
    Fault fault;
    {
        std::lock_guard lock(m_lock);
        fault = m_fault;
    }
    switch (fault) {
    case Fault::NotFound: reply.status = 404; reply.body = "not found"; return reply;
    case Fault::Silent: reply.silent = true; return reply;
    case Fault::Garbage: reply.body = "this is not what the client expects"; return reply;
    case Fault::Oversized: reply.body = std::string(64 * 1024, 'A'); return reply;
    default: break;
    }
    // The client sends its Base64 text followed by one zero byte.
    std::string body = request.body;
    if (!body.empty() && body.back() == '\0')
        body.pop_back();
    const std::string decoded = decode(body);
    Json::Value parsed;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (request.method != "POST" || request.query.rfind("nas=", 0) != 0
        || !reader->parse(decoded.data(), decoded.data() + decoded.size(), &parsed, &errors) || !parsed.isObject()) {
        reply.status = 404;
        return reply;
    }
    {
        std::lock_guard lock(m_lock);
        ++m_sessionRequests;
        m_lastRequest = parsed;
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    reply.body = encode(Json::writeString(writer, m_onSession(parsed)));
    if (fault == Fault::NoLength)
        reply.sendLength = false;
    return reply;
}

} // namespace tunnel_testing
