/*
 * Builds the GET for a device file, with the path under its owner and the start offset as a query
 * value, and hands it to the shared client, which returns the reply as a stream.
 */
#include "nas_sdk/download/task/device_file_body.h"

#include "nas_sdk/api/fs.h"
#include "nas_sdk/network/netutil.h"

namespace DeviceFileBody {

QCoro::Task<std::unique_ptr<ReplyStream>> open(QString path, std::optional<QString> uname, qint64 start,
                                               CancelToken token)
{
    NasRequest request = NasRequest::get(NasFS::ownedPath(QStringLiteral("/fs/download"), uname, path),
                                         {{QStringLiteral("start"), QString::number(start)}});
    request.options.cancelToken = std::move(token);
    return netutil::client().openStream(std::move(request));
}

} // namespace DeviceFileBody
