/*
 * Requests the photo album and passes the raw reply body to SdkPhotoAlbum's own decoder, without
 * nasCall().
 */
#include "nas_sdk/api/dcim.h"

#include "nas_sdk/network/netutil.h"

using namespace Qt::StringLiterals;

namespace {

// Streamed: an album of 100,000 photos never exists as a JSON tree.
QCoro::Task<SdkResponse<SdkPhotoAlbum>> albumCall(NasRequest request)
{
    // The request was taken by value, so it belongs to the coroutine and outlives the caller's
    // copy while the send is suspended.
    const NasReply reply = co_await netutil::client().send(std::move(request));
    co_return SdkPhotoAlbum::decodeReply(reply.body);
}

} // namespace

QCoro::Task<SdkResponse<SdkPhotoAlbum>> NasDcim::getAlbumSlimAll(QString ftype, QString model,
                                                                 std::optional<qint64> size)
{
    QueryList query{{u"model"_s, model}};
    // Without a size the key is not sent at all.
    if (size)
        query.set(u"size"_s, QString::number(*size));
    query.set(u"ftype"_s, ftype);
    query.set(u"expand"_s, u"1"_s);
    return albumCall(NasRequest::get(u"/dcim/getAlbumSlimAll"_s, query));
}
