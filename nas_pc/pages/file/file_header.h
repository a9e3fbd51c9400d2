#pragma once

// The top bar of the file page: the folder toolbar (upload, new folder,
// refresh) or, while rows are selected, the selection bar of the folder;
// then the shared header's entries and the search button.
#include <QPointer>
#include <QWidget>

class FileSdk;
class FileState;
class QHBoxLayout;

class FileHeader : public QWidget
{
    Q_OBJECT

public:
    explicit FileHeader(FileSdk &fileSdk, QWidget *parent = nullptr);

    // The folder the page shows, the state of its own view (null before the
    // first folder): brings its flags up to date and follows its selection.
    void setFolder(FileState *state);
    QWidget *mainArea() const { return m_main; }

    // The folder flags from the path.
    static void updateFolderFlags(FileState &state);

private:
    void rebuild();
    QWidget *newToolbar(FileState &state);

    FileSdk &m_fileSdk;
    QPointer<FileState> m_state;
    QWidget *m_main;
    QHBoxLayout *m_mainRow;
    QMetaObject::Connection m_selectionLink;
};
