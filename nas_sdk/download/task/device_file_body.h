#pragma once

// The body of a device file, streamed from a byte offset: "GET
// /fs/download<owner><path>?start=N" sent with the shared client's request
// rules (current server, session keys, time-outs), its reply read piece by
// piece as it arrives and never held whole. Every HTTP status is a reply; the
// caller checks it before taking any byte.
#include "nas_sdk/network/cancel_token.h"
#include "nas_sdk/network/reply_stream.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace DeviceFileBody {

// Sends the request and completes once the reply's head has arrived. Throws
// HttpError when no reply came, or of kind cancelled when the token was used.
QCoro::Task<std::unique_ptr<ReplyStream>> open(QString path, std::optional<QString> uname, qint64 start,
                                               CancelToken token);

} // namespace DeviceFileBody
