/*
 * Fetches the membership with one GET request and returns it as a typed response, throwing when
 * the body holds no data.
 */
#include "nas_pc/pages/corvel/nas_task_utils.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/netutil.h"

#include <stdexcept>

QCoro::Task<SdkResponse<QVInfo>> NasTaskUtils::getqvMemberInfo()
{
    const NasReply reply = co_await netutil::client().send(NasRequest::get(QStringLiteral("/qv/get_qv_member_info")));
    // The reply holds no session key: the body is logged as it came.
    Log::i(QStringLiteral("get_qv_member_info body :") + QString::fromUtf8(reply.body));
    // Parsing is told not to throw: malformed JSON yields a discarded value, which is no object,
    // and an empty body becomes an empty object. Both end in the exception below.
    Json body = reply.body.isEmpty() ? Json::object() : Json::parse(reply.body.constData(), nullptr, false);
    if (!body.is_object() || !body.contains("data"))
        throw std::runtime_error("membership reply without data");
    SdkResponse<QVInfo> response = SdkResponse<QVInfo>::fromJson(std::move(body), [](Json data) { return QVInfo(data); });
    Log::i(QStringLiteral("get_qv_member_info status :") + (response.status() ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(" msg :") + response.msg());
    co_return response;
}
