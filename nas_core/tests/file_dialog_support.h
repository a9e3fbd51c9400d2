#pragma once

// Answers the system file dialog that a picker opens, as a user would.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QString>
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
