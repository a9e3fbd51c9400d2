/*
 * Puts the folder chooser together from a breadcrumb, a stack of levels and a controller that
 * holds the current path. A tapped folder sets the path and pushes a level, a tapped breadcrumb
 * link sets the path and pops levels, and the stack reports its new top back to the breadcrumb.
 * The controller's path is what OK returns and where a new folder is made, so path and stack have
 * to move together. The outcome leaves through m_finish, as a path or as nullopt.
 */
#include "nas_pc/pages/widgets/dialog_file_tree_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/folder_new_dialog.h"
#include "nas_pc/pages/widgets/file_child_choose_view_page.h"
#include "nas_pc/pages/widgets/file_choose_breadcrumb.h"
#include "nas_pc/pages/widgets/file_choose_controller.h"
#include "nas_pc/pages/widgets/file_choose_list_widget.h"
#include "nas_pc/pages/widgets/file_dialog_parts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcoro/qcorofuture.h>

using nas_file_manager::i18n::t;

namespace {

// Return chooses the folder shown: while the level on top still loads, the
// user has not seen where it would go, and a Return meant for OK is dropped.
class ReturnWaitsForTheList : public QObject
{
public:
    // The chooser is the parent, so the filter goes away with it, and Qt drops a destroyed object
    // from the application's filter list.
    ReturnWaitsForTheList(QWidget *chooser, const FileChooseListWidget *levels, const QAbstractButton *ok)
        : QObject(chooser)
        , m_chooser(chooser)
        , m_levels(levels)
        , m_ok(ok)
    {
        // Ahead of the filters of the chooser's own widgets and of the dialog host.
        qApp->installEventFilter(this);
    }

    // Installed on the application, this sees the events of all its widgets, so the cheap tests on
    // event type and key come first. Returning true swallows the key press; false lets it go on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        const auto *receiver = qobject_cast<QWidget *>(watched);
        // Keys for widgets outside the chooser pass, as do those that arrive once the top level
        // has finished loading.
        if (!receiver || (receiver != m_chooser && !m_chooser->isAncestorOf(receiver)) || !m_levels->top()->loading())
            return false;
        // A focused Cancel, close or new-folder button still answers its Return.
        const auto *focused = qobject_cast<const QAbstractButton *>(QApplication::focusWidget());
        // The press is swallowed when focus is on no button, on OK, on a checkable button or on a
        // button outside the chooser.
        return !focused || focused == m_ok || focused->isCheckable() || !m_chooser->isAncestorOf(focused);
    }

private:
    QWidget *m_chooser;
    const FileChooseListWidget *m_levels;
    const QAbstractButton *m_ok;
};

} // namespace

DialogFileTreeWidget::DialogFileTreeWidget(const QString &title, Finish finish, QWidget *parent)
    : QFrame(parent)
    , m_finish(std::move(finish))
    , m_controller(new FileChooseController(this))
{
    setObjectName(QStringLiteral("folderChooser"));
    setStyleSheet(QStringLiteral("#folderChooser{background:palette(base);border-radius:12px;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);

    QLabel *titleLabel = nullptr;
    column->addLayout(dialogHeader(this, 20, 22, [this] { m_finish(std::nullopt); }, &titleLabel));
    titleLabel->setText(title);

    m_breadcrumb = new FileChooseBreadcrumb(this);
    column->addWidget(m_breadcrumb);
    m_levels = new FileChooseListWidget(this);
    column->addWidget(m_levels, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_newFolder = new QPushButton(this);
    m_newFolder->setFlat(true);
    m_newFolder->setCursor(Qt::PointingHandCursor);
    m_newFolder->setStyleSheet(QStringLiteral("QPushButton{border:none;padding:0 12px;}"));
    get4887f8Style(16).applyTo(m_newFolder);
    connect(m_newFolder, &QPushButton::clicked, this, [this] { createFolder(); });
    m_ok = new MyButton(QString(), [this] {
        // The path is copied before the reset to "/", which would otherwise be the result.
        // m_finish comes last, since its receiver may close the chooser.
        const QString path = m_controller->currentPath();
        m_controller->currentPath.set(QStringLiteral("/"));
        m_finish(path);
    }, blueButtonStyle(130, 48), this);
    m_cancel = new MyButton(QString(), [this] {
        m_controller->currentPath.set(QStringLiteral("/"));
        m_finish(std::nullopt);
    }, greyButtonStyle(130, 48), this);
    // Return chooses the folder shown, once it shows.
    m_ok->setDefault(true);
    new ReturnWaitsForTheList(this, m_levels, m_ok);
    buttons->addWidget(m_newFolder);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);

    // Setting the path together with the push keeps OK pointing at the level the user has just
    // entered.
    connect(m_levels, &FileChooseListWidget::folderTapped, this, [this](const SdkFileItem &folder) {
        m_controller->currentPath.set(folder.absolutePath());
        m_levels->push(folder);
    });
    connect(m_levels, &FileChooseListWidget::topChanged, m_breadcrumb, &FileChooseBreadcrumb::setRouteName);
    connect(m_breadcrumb, &FileChooseBreadcrumb::levelTapped, this, &DialogFileTreeWidget::jumpTo);
    // The signal was connected after the list was built, so the breadcrumb is given the starting
    // level by hand.
    m_breadcrumb->setRouteName(m_levels->topRouteName());

    bindTexts(this, [this] {
        m_newFolder->setText(t().file().newFolder());
        m_ok->setText(t().common().ok());
        m_cancel->setText(t().common().cancel());
    });
}

QSize DialogFileTreeWidget::sizeHint() const
{
    // The overlay the dialog lies on covers the window.
    const QWidget *window = parentWidget() ? parentWidget() : this->window();
    // A window of 1200 by 1000 gives 800 by 769. One of 600 by 400 would give 400 by 307 and is
    // raised to the minimum of 480 by 360. The call needs this-> because the local variable hides
    // the method's name.
    return QSize(int(window->width() / 1.5), int(window->height() / 1.3)).expandedTo(minimumSizeHint());
}

QSize DialogFileTreeWidget::minimumSizeHint() const
{
    return {480, 360};
}

void DialogFileTreeWidget::jumpTo(const QString &path)
{
    // For a link to /a tapped at /a/b/c, the path becomes /a and the levels above it are to be
    // popped.
    m_controller->currentPath.set(path);
    m_levels->popUntil(path);
}

QCoro::Task<> DialogFileTreeWidget::createFolder()
{
    // The chooser may be closed while the name is being asked for; the QPointer is then null and
    // the toast is skipped. An empty result shows no toast either. The lists are not refreshed
    // here: each FileChildChooseViewPage listens for FolderCreateEvent itself.
    QPointer<DialogFileTreeWidget> self(this);
    const std::optional<QString> created = co_await folderNew(m_controller->currentPath());
    if (self && created)
        showToast(t().mine().createdSuccessfully());
}
