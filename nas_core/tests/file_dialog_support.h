#pragma once

// Answers the system file dialog that a picker opens, as a user would.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

// Runs `openPicker`; the dialog it opens picks `pick` (an empty one cancels
// it). Gives the folder the dialog opened in, and in `filters` its name filters.
inline QString openAndPick(const std::function<void()> &openPicker, const QString &pick, QStringList *filters = nullptr)
{
    QString opened;
    QTimer::singleShot(0, qApp, [&opened, pick, filters] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = QDir(dialog->directory()).canonicalPath();
        if (filters)
            *filters = dialog->nameFilters();
        if (pick.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(pick);
        static_cast<QDialog *>(dialog)->accept(); // as the dialog's own Open button does
    });
    openPicker();
    return opened;
}

// Folders for a picker test: "working", the process's working folder while this
// lives, and `folder` holding the file `name` with `bytes`, the one to pick.
class PickerFolders
{
public:
    PickerFolders(const QString &folder, const QString &name, const QByteArray &bytes)
        : base(QDir(m_root.path()).canonicalPath()), picked(base + u'/' + folder), file(picked + u'/' + name)
    {
        QDir(base).mkdir(QStringLiteral("working"));
        QDir(base).mkdir(folder);
        QFile out(file);
        m_written = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
        QDir::setCurrent(base + QStringLiteral("/working"));
    }
    ~PickerFolders() { QDir::setCurrent(m_previous); }
    PickerFolders(const PickerFolders &) = delete;
    PickerFolders &operator=(const PickerFolders &) = delete;

    bool written() const { return m_written; }

private:
    QTemporaryDir m_root;
    const QString m_previous = QDir::currentPath();
    bool m_written = false;

public:
    const QString base;
    const QString picked; // the folder that holds `file`
    const QString file;
};
