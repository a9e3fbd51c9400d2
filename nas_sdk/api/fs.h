#pragma once

// Files and folders of the device: listing, information, existence and length
// checks, copy, move, remove, unzip, new folders, renames and downloads.
#include "nas_sdk/network/cancel_token.h"
#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/network/reply_stream.h"
#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/struct/file_task.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class NasFS
{
public:
    using Plain = SdkResponse<QString>;

    // The entries of a folder; uname is the owner of the space that holds it.
    static QCoro::Task<SdkResponse<QList<SdkFileItem>>> fileGet(QString path, std::optional<QString> uname = std::nullopt,
                                                                 qint64 page = 0, qint64 size = 100);
    static QCoro::Task<SdkResponse<SdkSearchFileItem>> fileInfo(QString path, QString uname);
    // The size of a device file: the content length of a 200, 0 for a 404,
    // nothing for any other status or when the device cannot be reached.
    static QCoro::Task<std::optional<qint64>> getRemoteFileLength(QString path,
                                                                   std::optional<QString> uname = std::nullopt);
    static QCoro::Task<SdkResponse<SdkFileListExist>> fileListExist(QStringList paths);
    static QCoro::Task<SdkResponse<SdkMsgDetail>> remove(QStringList paths);
    static QCoro::Task<SdkResponse<SdkMsgDetail>> copy(QString dstDir, QStringList paths,
                                                       std::optional<FileOperation> duplicationOp = std::nullopt,
                                                       std::optional<QString> srcUname = std::nullopt);
    static QCoro::Task<SdkResponse<SdkMsgDetail>> move(QString dstDir, QStringList paths,
                                                       std::optional<FileOperation> duplicationOp = std::nullopt);
    // The whole content of dir but excludeL; action "copy", "mv" or "del".
    static QCoro::Task<SdkResponse<SdkHandleDirWithExclude>>
    handleDirWithExclude(QString action, QString dir, QStringList excludeL, std::optional<QString> dstDir = std::nullopt,
                         std::optional<FileOperation> duplicationOp = std::nullopt);
    static QCoro::Task<SdkResponse<SdkFileListWidthExclude>> getFileListWithExclude(QString dir, QStringList excludeL);
    static QCoro::Task<SdkResponse<SdkTaskCreate>> decompress(QString path, QString dstDir);
    static QCoro::Task<Plain> createDir(QString path);
    static QCoro::Task<Plain> rename(QString path, QString newName);

    // The body of a device file from byte `start` on, once its head has
    // arrived. Throws HttpError for a transport failure, a cancelled token and
    // any status outside 2xx, so that an error page never becomes file content.
    static QCoro::Task<std::unique_ptr<ReplyStream>> download(QString path, CancelToken token, qint64 start = 0,
                                                               std::optional<QString> uname = std::nullopt);
    // Saves the file at url (a file URL on the current server) to savePath as
    // it arrives and returns savePath. Throws HttpError like download; the file
    // at savePath is replaced only by a complete body.
    static QCoro::Task<QString> downloadDocFile(CancelToken token, QString savePath, QUrl url);

    // The path of a device file under a call path and its owner.
    static QString ownedPath(const QString &callPath, const std::optional<QString> &uname, const QString &path);
};
