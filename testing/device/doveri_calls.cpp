/*
 * Seeds the chat robot's messages and serves two calls over them, a paged list and a removal by
 * id. Both handlers refer to the one array in the device's services, so a removal shows in the
 * next list, as does a change made there from outside. The device has to outlive its handlers.
 */
#include "testing/device/device_calls.h"
#include "testing/device/fake_device.h"

#include "testing/device/result_codes.h"

#include <algorithm>

namespace fixture {

namespace {

// What the chat robot saved: a text, a picture and a voice message.
nlohmann::ordered_json savedMessages()
{
    return nlohmann::ordered_json::array({
        {{"itemid", 1}, {"msgtype", "text"}, {"uname", "U1000"}, {"text", {{"content", "hello"}}}},
        {{"itemid", 2}, {"msgtype", "image"}, {"uname", "U1000"},
         {"image", {{"absolute_path", "/U1000/weixin/a.jpg"}, {"file_name", "a.jpg"}, {"file_size", 2048}}}},
        {{"itemid", 3}, {"msgtype", "voice"}, {"uname", "U1000"},
         {"image", {{"absolute_path", "/U1000/weixin/b.amr"}, {"file_name", "b.amr"}, {"duration", 3}}}},
    });
}

} // namespace

// Pages count from 0, as the client asks for them.
void registerDoveriCalls(FakeDevice &device)
{
    nlohmann::ordered_json &messages = device.services().robotMessages;
    // Registration overwrites the array, so a test's own messages must be set afterwards.
    messages = savedMessages();

    device.on("GET", QStringLiteral("doveri"), QStringLiteral("getList"), [&messages](const DeviceCall &call) {
        // A missing or malformed number reads as 0; without a size the list is empty while the
        // total still counts all messages.
        const qint64 page = call.request.queryValue(QStringLiteral("page")).value_or(QString()).toLongLong();
        const qint64 size = call.request.queryValue(QStringLiteral("size")).value_or(QString()).toLongLong();
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        // Page 1 of size 2 starts at index 2, so the three seeded messages leave one for it.
        for (qint64 i = page * size; page >= 0 && size > 0 && i < (page + 1) * size && i < qint64(messages.size()); ++i)
            list.push_back(messages[size_t(i)]);
        return HttpResponse::success({{"list", std::move(list)}, {"total", messages.size()}});
    });

    device.on("POST", QStringLiteral("doveri"), QStringLiteral("removeMsg"), [&messages](const DeviceCall &call) {
        const nlohmann::ordered_json body = call.request.jsonBody();
        // The member must be known to exist before the const body is indexed, as the JSON library
        // does not allow a missing key there.
        if (!body.is_object() || !body.contains("msg_idL") || !body["msg_idL"].is_array())
            return HttpResponse::failure(codes::invalidParameter);
        const nlohmann::ordered_json &ids = body["msg_idL"];
        nlohmann::ordered_json kept = nlohmann::ordered_json::array();
        for (const auto &message : messages) {
            // Ids are compared as JSON values, so 2 matches 2 but not "2". Unknown ids are
            // ignored, and each message needs an "itemid" because at() throws without one.
            if (std::find(ids.begin(), ids.end(), message.at("itemid")) == ids.end())
                kept.push_back(message);
        }
        messages = std::move(kept);
        return HttpResponse::success();
    });
}

} // namespace fixture
