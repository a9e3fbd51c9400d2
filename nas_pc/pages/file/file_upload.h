#pragma once

// The upload button of the folder toolbar and its popup: upload files or a
// whole folder into the folder shown.
#include "nas_core/widget/my_button.h"

class FileSdk;

class FileUpload : public MyButton
{
    Q_OBJECT

public:
    FileUpload(FileSdk &fileSdk, QString path, QWidget *parent = nullptr);

    static inline const QString kTag = QStringLiteral("FileUpload");
    void openPopup();

private:
    FileSdk &m_fileSdk;
    QString m_path;
};
