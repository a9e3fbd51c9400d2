/*
 * Talks to the stream-merging service: each public call wraps its action in a JSON body, and post
 * sends it to mergeUrl through a client kept apart from the usual one. The reply then goes either
 * to listOf, which builds the stream data, or to succeeded, which reduces it to a bool.
 */
#include "nas_sdk/api/m3u8.h"

#include "nas_sdk/api/api_json.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/network/netutil.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/server/server_manager.h"

using namespace Qt::StringLiterals;

namespace {

// The group's own client, one per thread.
struct M3u8Client
{
    PlainHttpClient client;
};

QCoro::Task<Json> send(NasRequest request)
{
    const NasReply reply = co_await netutil::threadClient<M3u8Client>().client.send(std::move(request));
    co_return replyBodyToJson(reply.body);
}

QCoro::Task<Json> post(const Json &body)
{
    return send(NasRequest::postJson(NasM3u8::mergeUrl().toString(QUrl::FullyEncoded), body));
}

// Only "status" is read: a malformed "results" does not matter here.
bool isSuccess(Json reply)
{
    // A status other than exactly "success" makes the call return false.
    const QString status = SdkObject(std::move(reply)).getString("status");
    Log::i(u"setM3u8Status m3u8data.status :"_s + status);
    return status == u"success";
}

QCoro::Task<bool> succeeded(Json body)
{
    co_return isSuccess(co_await post(body));
}

QCoro::Task<SdkM3u8Data> listOf(QCoro::Task<Json> reply)
{
    co_return SdkM3u8Data(co_await std::move(reply));
}

} // namespace

QUrl NasM3u8::mergeUrl()
{
    // Without a user repository the session id is sent empty, and the request is still made.
    const UserRepository *repository = NasSdk::userRepository();
    QUrl url = ServerManager::instance().uri();
    // Appended to the server's own path, so a prefix there is kept.
    url.setPath(url.path() + u"/hlsvod/merge"_s);
    QueryList query;
    query.set(u"sid"_s, repository ? repository->sid() : QString());
    // The query is already percent-encoded; strict mode stops QUrl from correcting it.
    url.setQuery(QString::fromLatin1(query.encoded()), QUrl::StrictMode);
    return url;
}

QCoro::Task<SdkM3u8Data> NasM3u8::getSdkM3u8List()
{
    return listOf(post(Json{{"action", "all"}}));
}

QCoro::Task<bool> NasM3u8::setM3u8Status(QString action, QString source, QString dest)
{
    return succeeded(Json{{"action", action}, {"source", source}, {"dest", dest}});
}

QCoro::Task<bool> NasM3u8::remove(QString status)
{
    return succeeded(Json{{"action", "clear"}, {"status", status}});
}
