#pragma once

// The row above a folder: "Current location：", the clickable path from
// "All files" down to the folder shown (wrapped between words), the sort
// button and the switch between table and grid.
#include <QWidget>

class FileSdk;
class QLabel;
class QToolButton;

class FileBreadcrumb : public QWidget
{
    Q_OBJECT

public:
    FileBreadcrumb(FileSdk &fileSdk, QWidget *parent = nullptr);

    void setCurrentPath(const QString &path);
    QToolButton *modeSwitch() const { return m_mode; }
    // The folders of the clickable pieces: "/" for "All files", then one per
    // folder of the path; each is its piece's link in pathText().
    QStringList pieces() const;
    QLabel *pathText() const { return m_pathText; }

    // The folder each piece opens: "/", then the path up to each piece.
    static QStringList pieceTargets(const QString &path);

signals:
    // A piece was clicked: the folder to go back to.
    void folderChosen(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();

    FileSdk &m_fileSdk;
    QString m_path;
    QLabel *m_pathText;
    QStringList m_targets;
    QToolButton *m_mode;
};
