/*
 * Fetches play information and ends a play, using the network client directly instead of nasCall.
 * Play information is judged by the reply's body, a stop by its HTTP status.
 */
#include "nas_sdk/api/media.h"

#include "nas_sdk/api/api_json.h"
#include "nas_sdk/network/netutil.h"

using namespace Qt::StringLiterals;

namespace {

// The play information, or the failure that the device (or the client, for a
// device it could not reach) answered in its place.
SdkResponse<SdkPlayInfo> playInfoFromBody(const QByteArray &body)
{
    const Json json = replyBodyToJson(body);
    // Checked first, because the lookups below need an object.
    if (!json.is_object())
        return {false, QString(), SdkPlayInfo()};
    const auto status = json.find("status");
    // Only an explicit boolean false is a refusal. A reply with no status, or with one of another
    // type, goes on to be decoded as play information.
    if (status != json.end() && status->is_boolean() && !status->get<bool>()) {
        const auto msg = json.find("msg");
        return {false, msg != json.end() && msg->is_string() ? msg->get<QString>() : QString(), SdkPlayInfo()};
    }
    // A decoding error is logged and turned into status false, so the caller sees one kind of
    // failure and no exception from here.
    try {
        return {true, QString(), SdkPlayInfo(json)};
    } catch (const std::exception &error) {
        logReplyDecodingFailure(error.what());
        return {false, QString(), SdkPlayInfo()};
    }
}

QCoro::Task<SdkResponse<SdkPlayInfo>> playInfoCall(NasRequest request)
{
    const NasReply reply = co_await netutil::client().send(std::move(request));
    co_return playInfoFromBody(reply.body);
}

QCoro::Task<SdkResponse<QByteArray>> stopCall(NasRequest request)
{
    const NasReply reply = co_await netutil::client().send(std::move(request));
    // Other 2xx codes count as failure as well: 204 gives false, with the body still passed on.
    co_return SdkResponse<QByteArray>(reply.statusCode == 200, QString(), reply.body);
}

} // namespace

QCoro::Task<SdkResponse<SdkPlayInfo>> NasMedia::getPlayInfo(QString playInfoPath)
{
    return playInfoCall(
        NasRequest::get(u"/media/play/"_s + playInfoPath, {{u"caps"_s, u"demin10X"_s}, {u"ffmode"_s, u"3"_s}}));
}

QCoro::Task<SdkResponse<QByteArray>> NasMedia::stop(QString stopPath)
{
    NasRequest request = NasRequest::get(u"/media/play/"_s + stopPath);
    // The body is wanted as raw bytes, which stopCall returns unparsed.
    request.options.responseType = ResponseType::bytes;
    return stopCall(std::move(request));
}
