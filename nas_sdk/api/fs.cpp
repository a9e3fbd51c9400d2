/*
 * Builds the device's file requests and streams file content down. Most methods turn their
 * arguments into one request and return what nasCall makes of the reply. getRemoteFileLength
 * instead judges the status and headers itself, while download and downloadDocFile work on a body
 * stream and report failure by throwing HttpError. Optional arguments of the copy and move calls
 * pass through withoutAbsent, so that an unset one leaves no key in the JSON.
 */
#include "nas_sdk/api/fs.h"

#include "nas_sdk/api/api_json.h"
#include "nas_sdk/api/nas_call.h"
#include "nas_sdk/api/utils.h"
#include "nas_sdk/download/task/device_file_body.h"
#include "nas_sdk/network/netutil.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/model_readers.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

using Plain = NasFS::Plain;

namespace {

// A reply whose status is not a success fails before any of its bytes is used.
void requireSuccess(std::optional<int> status, const QString &what)
{
    // A missing status counts as a failure and is printed as 0. For example, 206 for a partial
    // body passes, while 304 and 404 throw. The status is also carried in the error, so a caller
    // can tell a refused request from one without any status.
    if (!status || *status < 200 || *status > 299)
        throw HttpError({TransportFailure::Kind::transport,
                         what + u": HTTP status "_s + QString::number(status.value_or(0)), status});
}

// The carried text of the user's answer to existing targets.
std::optional<Json> operationText(const std::optional<FileOperation> &operation)
{
    // Stays empty when no answer was given, so withoutAbsent can drop the key instead of sending a
    // made-up choice.
    return operation ? std::optional<Json>(operation->text()) : std::nullopt;
}

} // namespace

QString NasFS::ownedPath(const QString &callPath, const std::optional<QString> &uname, const QString &path)
{
    // Nothing is inserted between the joined prefix and path, so path has to bring any separator
    // it needs.
    return join(callPath, uname) + path;
}

QCoro::Task<SdkResponse<QList<SdkFileItem>>> NasFS::fileGet(QString path, std::optional<QString> uname, qint64 page,
                                                             qint64 size)
{
    // objectList reads the reply as a list of items. The file type filter is fixed to ALL, so
    // paging is the only way to narrow the result.
    return nasCall<QList<SdkFileItem>>(
        NasRequest::get(ownedPath(u"/fs/file"_s, uname, path),
                        {{u"page"_s, QString::number(page)}, {u"size"_s, QString::number(size)}, {u"ftype"_s, u"ALL"_s}}),
        objectList<SdkFileItem>);
}

QCoro::Task<SdkResponse<SdkSearchFileItem>> NasFS::fileInfo(QString path, QString uname)
{
    // The owner is sent twice, once within the path and once as a query value.
    return nasCall<SdkSearchFileItem>(NasRequest::get(ownedPath(u"/fs/finfo"_s, uname, path), {{u"uname"_s, uname}}));
}

QCoro::Task<std::optional<qint64>> NasFS::getRemoteFileLength(QString path, std::optional<QString> uname)
{
    // HEAD brings the headers without the content, so asking for the length of a large file costs
    // no download.
    const NasReply reply = co_await netutil::client().send(bodilessRequest("HEAD", ownedPath(u"/fs/file"_s, uname, path)));
    // A missing file is a definite answer, length 0, and must stay apart from the empty result,
    // which means the length is unknown. An existing empty file also gives 0, so 0 alone does not
    // prove absence.
    if (reply.statusCode == 404)
        co_return 0;
    if (reply.statusCode != 200)
        co_return std::nullopt;
    const QList<QByteArray> lengths = reply.headerValues("content-length");
    // A 200 without the header says nothing about the size, so it gives no value and not 0.
    if (lengths.isEmpty())
        co_return std::nullopt;
    // If the header is repeated, the first value is the one used.
    co_return parseWholeInteger(QString::fromLatin1(lengths.first()));
}

QCoro::Task<SdkResponse<SdkFileListExist>> NasFS::fileListExist(QStringList paths)
{
    return nasCall<SdkFileListExist>(NasRequest::postJson(u"/fs/fileListExist"_s, Json{{"fileL", jsonList(paths)}}));
}

QCoro::Task<SdkResponse<SdkMsgDetail>> NasFS::remove(QStringList paths)
{
    // force is fixed at 0; callers have no way to change it.
    return nasCall<SdkMsgDetail>(NasRequest::postJson(u"/fs/rm"_s, Json{{"pathL", jsonList(paths)}, {"force", 0}}));
}

QCoro::Task<SdkResponse<SdkMsgDetail>> NasFS::copy(QString dstDir, QStringList paths,
                                                   std::optional<FileOperation> duplicationOp,
                                                   std::optional<QString> srcUname)
{
    // Without srcUname and duplicationOp the body holds just dst_dir and pathL.
    return nasCall<SdkMsgDetail>(NasRequest::postJson(
        u"/fs/cp"_s, withoutAbsent({{"src_uname", optionalJson(srcUname)},
                                    {"dst_dir", dstDir},
                                    {"pathL", jsonList(paths)},
                                    {"duplication_op", operationText(duplicationOp)}})));
}

QCoro::Task<SdkResponse<SdkMsgDetail>> NasFS::move(QString dstDir, QStringList paths,
                                                   std::optional<FileOperation> duplicationOp)
{
    // Unlike copy, there is no source owner to pass.
    return nasCall<SdkMsgDetail>(NasRequest::postJson(
        u"/fs/mv"_s, withoutAbsent({{"dst_dir", dstDir},
                                    {"pathL", jsonList(paths)},
                                    {"duplication_op", operationText(duplicationOp)}})));
}

// The two optional arguments are treated differently: a missing duplicationOp removes its key,
// while a missing dstDir keeps the key with a null value. Passing dstDir as a bare optional would
// lose that null.
QCoro::Task<SdkResponse<SdkHandleDirWithExclude>> NasFS::handleDirWithExclude(QString action, QString dir,
                                                                              QStringList excludeL,
                                                                              std::optional<QString> dstDir,
                                                                              std::optional<FileOperation> duplicationOp)
{
    // A delete sends "dst_dir": null.
    return nasCall<SdkHandleDirWithExclude>(NasRequest::postJson(
        u"/fs/handleDirWithExclude"_s, withoutAbsent({{"action", action},
                                                      {"dir", dir},
                                                      {"excludeL", jsonList(excludeL)},
                                                      {"dst_dir", dstDir ? Json(*dstDir) : Json()},
                                                      {"duplication_op", operationText(duplicationOp)}})));
}

QCoro::Task<SdkResponse<SdkFileListWidthExclude>> NasFS::getFileListWithExclude(QString dir, QStringList excludeL)
{
    // count_only is always set in this request, so the call is for totals and not for fetching the
    // entries.
    return nasCall<SdkFileListWidthExclude>(NasRequest::postJson(
        u"/fs/getFileListWithExclude"_s, Json{{"dir", dir}, {"excludeL", jsonList(excludeL)}, {"count_only", true}}));
}

QCoro::Task<SdkResponse<SdkTaskCreate>> NasFS::decompress(QString path, QString dstDir)
{
    return nasCall<SdkTaskCreate>(NasRequest::postJson(u"/fs/unzip"_s, Json{{"path", path}, {"dst_dir", dstDir}}));
}

QCoro::Task<Plain> NasFS::createDir(QString path)
{
    return nasCall<QString>(NasRequest::postJson(u"/fs/mkdir"_s, Json{{"path", path}}));
}

QCoro::Task<Plain> NasFS::rename(QString path, QString newName)
{
    return nasCall<QString>(NasRequest::postJson(u"/fs/rename"_s, Json{{"path", path}, {"new_name", newName}}));
}

QCoro::Task<std::unique_ptr<ReplyStream>> NasFS::download(QString path, CancelToken token, qint64 start,
                                                          std::optional<QString> uname)
{
    // The start offset is handed to open, which yields the stream before any content is read here.
    std::unique_ptr<ReplyStream> body = co_await DeviceFileBody::open(path, uname, start, token);
    // The check must come before the stream is returned. If it throws, the unique_ptr releases the
    // stream on the way out.
    requireSuccess(body->status(), path);
    co_return body;
}

QCoro::Task<QString> NasFS::downloadDocFile(CancelToken token, QString savePath, QUrl url)
{
    // The fully encoded form keeps spaces and non-ASCII characters in the URL as percent escapes.
    NasRequest request = NasRequest::get(url.toString(QUrl::FullyEncoded));
    request.options.responseType = ResponseType::bytes;
    request.options.cancelToken = token;
    // The client of its own fails on every status outside 2xx.
    const std::unique_ptr<ReplyStream> body =
        co_await netutil::threadClient<PlainHttpClient>().openStream(std::move(request));
    // Used for the progress log alone; -1 stands for a body whose length was not announced.
    const QString total = QString::number(body->contentLength().value_or(-1));
    QSaveFile file(savePath);
    // Captures the file by reference, so errorString is read at the moment of failure and names
    // the step that just failed.
    const auto unwritable = [&file, &savePath] {
        return HttpError({TransportFailure::Kind::transport, u"cannot write "_s + savePath + u": "_s + file.errorString(),
                          std::nullopt});
    };
    if (!file.open(QIODevice::WriteOnly))
        throw unwritable();
    // Counts bytes written, for the log. Chunks of 1000 and 500 bytes give 1000, then 1500.
    qint64 received = 0;
    // An empty chunk marks the end of the body. Each chunk is written before the next is
    // requested, so the whole file is never collected in memory here.
    for (QByteArray chunk = co_await body->next(); !chunk.isEmpty(); chunk = co_await body->next()) {
        // A short write is an error too. Throwing destroys the QSaveFile without a commit, which
        // discards what was written so far.
        if (file.write(chunk) != chunk.size())
            throw unwritable();
        received += chunk.size();
        Log::i(u"---Download----Rec: "_s + QString::number(received) + u", Total: "_s + total);
    }
    // Until here the file at savePath is untouched: a broken body never replaces it.
    if (!file.commit())
        throw unwritable();
    co_return savePath;
}
