#pragma once

// The file page: the header, the breadcrumb row and the stack of folders.
// Local files and folders dropped on the folders become upload tasks into
// the folder shown.
#include <QWidget>

#include <QMap>

#include <functional>
#include <memory>

class FileBreadcrumb;
class FileHeader;
class FileList;
class FileNavigator;
class FileSdk;
template<typename T>
class QueryWatch;

class FilePage : public QWidget
{
    Q_OBJECT

public:
    ~FilePage() override;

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
    // This page's view of the folder `path`: the file page of another main
    // page may hold a view, and a state, of the same folder.
    FileList *listOf(const QString &path) const;
    // Fires FileUploadEvent for each folder whose uploads went down.
    void noteActiveUploads(const QMap<QString, qint64> &active);

    FileSdk &m_fileSdk;
    std::function<bool()> m_isShown;
    FileHeader *m_header;
    FileBreadcrumb *m_breadcrumb;
    FileNavigator *m_folders;
    QString m_currentPath;
    std::unique_ptr<QueryWatch<QMap<QString, qint64>>> m_uploads;
    QMap<QString, qint64> m_activeUploads;
};
