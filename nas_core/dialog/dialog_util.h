#pragma once

#include "nas_sdk/struct/file_types.h"

#include <QFuture>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

// The shared dialogs of the application, shown on the application window's
// dialog host (tags in parentheses).
class DialogUtil
{
public:
    // Title, tip icon and text, cancel and commit buttons ("normalDialog",
    // keep-single): true by commit, false by cancel, nothing by the close
    // icon, a mask tap or a back action.
    static QFuture<std::optional<bool>> showCommonNormalDialog(const QString &title, const QString &content,
                                                               std::optional<QString> cancel = {},
                                                               std::optional<QString> commit = {});
    // Title, text, cancel and OK ("commonDialog"); OK closes, then runs `onConfirm`.
    static void commonNormalDialog(const QString &title, const QString &content, std::function<void()> onConfirm);
    // The plain confirmation: title, text, cancel and OK; a tap outside closes it.
    static void showDialog(const QString &title, const QString &content, std::function<void()> onConfirm);

    // A loading card that the user cannot close ("customLoading").
    static void showCustomLoadingDialog(const QString &message);
    static void dismissCustomLoadingDialog();

    // A password prompt ("inputDialog"): an empty field is refused in the
    // dialog; else `onConfirm` runs with the text. The action closes the
    // dialog by its tag once it is done with the text, or leaves it open and
    // shows why the text was refused (InputDialog::showError).
    static void showInputDialog(const QString &message, std::function<void(QString)> onConfirm,
                                const QString &title, std::optional<QString> confirmText = {});

    // The folder chooser of the file browser: the chosen device folder, or
    // nothing when it was closed without a choice.
    static QFuture<std::optional<QString>> showFileTreeDialog(const QString &title);

    // The progress of a running device file operation ("copy", keep-single).
    static void showFileOptDialog(const QString &title, const QString &taskId);
    static void dismissFileOptDialog();
    // What to do with names that exist in the target folder ("confirm"):
    // nothing when closed by a back action.
    static QFuture<std::optional<FileOperation>> showDuplicationConfirmDialog(int count, const QString &targetPath,
                                                                              int sameNameCount);
    // The progress of an archive extraction ("unzip").
    static void showUnZipDialog();
    static void dismissUnZipDialog();

    // Asks for the code sent to `phone` ("captchaDialog"); its code button
    // calls `getCode` (the sign-in controller's code request).
    static void showCaptchaCodeDialog(const QString &phone, std::function<void(QString)> onConfirm,
                                      const QString &nasSn, const QString &title,
                                      std::function<QCoro::Task<bool>(QString phone, QString nasSn)> getCode);

    // The views of the file browser that the dialogs above show; until the
    // file browser sets them, plain stand-ins are shown.
    struct FileDialogViews
    {
        std::function<QWidget *(QString title, QString taskId)> fileOperation;
        std::function<QWidget *()> unzip;
        // `finish` closes the chooser with the chosen path or with nothing.
        std::function<QWidget *(QString title, std::function<void(std::optional<QString>)> finish)> folderChooser;
    };
    static void setFileDialogViews(FileDialogViews views);
    static const FileDialogViews &fileDialogViews();
};

namespace nas_core {

// The core package's notice dialog: the application's, with the core
// package's default labels and without a cancel label; same tag.
class DialogUtil
{
public:
    static QFuture<std::optional<bool>> showCommonNormalDialog(const QString &title, const QString &content,
                                                               std::optional<QString> commit = {});
};

} // namespace nas_core
