#pragma once

// What an empty folder shows: "No data available" in capture folders,
// elsewhere three tiles to create a folder or upload into it.
#include <QWidget>

class FileSdk;

class FileEmpty : public QWidget
{
    Q_OBJECT

public:
    FileEmpty(FileSdk &fileSdk, const QString &path, QWidget *parent = nullptr);

    // Whether a folder offers no creation (capture and camera folders).
    static bool isCaptureFolder(const QString &path);
};
