#pragma once

#include "nas_pc/pages/file/file_name_dialog.h"

#include <QFuture>
#include <QString>

#include <optional>

// Creates a folder in a device folder. The field drops the characters that
// file names may not hold as they are typed; a refused name or a refusal of
// the device is shown as a toast and the dialog stays for another try. A
// created folder is announced with FolderCreateEvent.
class FolderNew : public FileNameDialog
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("folderNew");

    explicit FolderNew(QString parentPath, QWidget *parent = nullptr);

private:
    QCoro::Task<> submitName() override;

    QString m_parentPath;
};

// Shows the new-folder dialog for `parentPath`: the full path of the created
// folder, or nothing when the dialog was closed without creating one.
QFuture<std::optional<QString>> folderNew(const QString &parentPath);
