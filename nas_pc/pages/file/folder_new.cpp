/*
 * Creates a folder on the device and turns a refusal into a toast; the name is sent as given, so
 * callers check it first.
 */
#include "nas_pc/pages/file/folder_new.h"

#include "nas_core/notification/eventbus.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_sdk/api/fs.h"

using nas_file_manager::i18n::t;

QString newFolderPath(const QString &parentPath, const QString &name)
{
    // The root already ends in a slash: "/" and "a" give "/a", not "//a", while "/docs" gives
    // "/docs/a".
    return (parentPath == u"/" ? QString() : parentPath) + u'/' + name;
}

QCoro::Task<std::optional<QString>> createFolder(QString parentPath, QString name)
{
    const QString path = newFolderPath(parentPath, name);
    const auto reply = co_await NasFS::createDir(path);
    if (!reply.status()) {
        if (reply.msg() == u"MSG_ALREADY_EXIST")
            showToast(t().file().folderAlreadyExists());
        else if (reply.msg() == u"MSG_NOTFOUND")
            showToast(t().mine().fileDoesNotExist());
        else
            showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
        co_return std::nullopt;
    }
    // Reached only on success, so listeners never hear of a refused folder.
    NasEventBus::fire(FolderCreateEvent());
    co_return path;
}
