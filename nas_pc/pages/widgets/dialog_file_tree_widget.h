#pragma once

#include <QFrame>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class FileChooseBreadcrumb;
class FileChooseController;
class FileChooseListWidget;
class MyButton;
class QPushButton;

// The folder chooser: the user walks the device's folders and picks one as
// the target of a copy, move or restore. Shown by
// DialogUtil::showFileTreeDialog, which gives the chosen path or nothing.
// Its size follows the window's.
class DialogFileTreeWidget : public QFrame
{
    Q_OBJECT

public:
    using Finish = std::function<void(std::optional<QString>)>;

    DialogFileTreeWidget(const QString &title, Finish finish, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    FileChooseController &controller() const { return *m_controller; }
    FileChooseListWidget *levels() const { return m_levels; }
    FileChooseBreadcrumb *breadcrumb() const { return m_breadcrumb; }
    QPushButton *newFolderButton() const { return m_newFolder; }
    MyButton *okButton() const { return m_ok; }
    MyButton *cancelButton() const { return m_cancel; }

private:
    void jumpTo(const QString &path);
    QCoro::Task<> createFolder();

    Finish m_finish;
    FileChooseController *m_controller;
    FileChooseBreadcrumb *m_breadcrumb;
    FileChooseListWidget *m_levels;
    QPushButton *m_newFolder;
    MyButton *m_ok;
    MyButton *m_cancel;
};
