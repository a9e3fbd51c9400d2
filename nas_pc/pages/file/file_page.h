#pragma once

// The file page: the header, the breadcrumb row and the stack of folders.
// Local files and folders dropped on the folders become upload tasks into
// the folder shown.
#include <QWidget>

#include <functional>

class FileBreadcrumb;
class FileHeader;
class FileNavigator;
class FileSdk;

class FilePage : public QWidget
{
    Q_OBJECT

public:
    // `initialPath`: the folder shown first ("/" when empty). `isShown`:
    // whether the page is the section the main window shows.
    explicit FilePage(QString initialPath = {}, std::function<bool()> isShown = {}, QWidget *parent = nullptr);

    FileSdk &fileSdk() const { return m_fileSdk; }
    FileNavigator *folders() const { return m_folders; }
    FileHeader *header() const { return m_header; }
    FileBreadcrumb *breadcrumb() const { return m_breadcrumb; }
    const QString &currentPath() const { return m_currentPath; }

    // What a drop of local paths does: refuses capture and robot folders,
    // else uploads them into the folder shown.
    void dropLocalPaths(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followFolder(const QString &path);

    FileSdk &m_fileSdk;
    std::function<bool()> m_isShown;
    FileHeader *m_header;
    FileBreadcrumb *m_breadcrumb;
    FileNavigator *m_folders;
    QString m_currentPath;
};
