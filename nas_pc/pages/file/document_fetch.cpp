#include "nas_pc/pages/file/document_fetch.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/http_transport.h"
#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/network/reply_stream.h"
#include "nas_sdk/util/owner_only.h"

#include <QSaveFile>
#include <QUrl>

#include <memory>

QCoro::Task<bool> fetchDocument(QString url, QString target)
{
    HttpTransport transport(HttpTransport::Options{});
    QSaveFile file(target);
    // The user's document: nobody else reads it.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnlyFile)) {
        Log::e(QStringLiteral("document not written: ") + file.errorString());
        co_return false;
    }
    try {
        // Named first: GCC destroys an aggregate built inside a co_await operand twice.
        const NasRequest request;
        const QUrl address(url);
        const std::unique_ptr<ReplyStream> stream = co_await transport.openStream(request, address);
        for (QByteArray chunk = co_await stream->next(); !chunk.isEmpty(); chunk = co_await stream->next()) {
            if (file.write(chunk) != chunk.size()) {
                Log::e(QStringLiteral("document not written: ") + file.errorString());
                co_return false;
            }
        }
    } catch (const HttpError &error) {
        // The address carries the session: it is not logged.
        Log::e(QStringLiteral("document not fetched: ") + error.failure().message);
        co_return false;
    }
    co_return file.commit();
}
