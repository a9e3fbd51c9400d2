/*
 * Keeps the chooser's open levels as pages of a QStackedWidget, the root first, so the last page
 * is the top. pushLevel adds and shows a page and passes its folderTapped on; push and popUntil
 * also announce the new top with topChanged.
 */
#include "nas_pc/pages/widgets/file_choose_list_widget.h"

#include "nas_pc/pages/widgets/file_child_choose_view_page.h"

namespace {

// The root level's entry.
SdkFileItem chooserRootEntry()
{
    SdkFileItem root;
    root.setAbsolutePath(QStringLiteral("/"));
    root.setFileName(QStringLiteral("根目录"));
    return root;
}

} // namespace

FileChooseListWidget::FileChooseListWidget(QWidget *parent)
    : QStackedWidget(parent)
{
    pushLevel(chooserRootEntry());
}

FileChildChooseViewPage *FileChooseListWidget::top() const
{
    return static_cast<FileChildChooseViewPage *>(widget(count() - 1));
}

QString FileChooseListWidget::topRouteName() const
{
    return top()->folder().absolutePath();
}

void FileChooseListWidget::push(const SdkFileItem &folder)
{
    pushLevel(folder);
    emit topChanged(topRouteName());
}

void FileChooseListWidget::popUntil(const QString &routeName)
{
    int level = count() - 1;
    // Searches from the top down; an unknown name ends at -1 and leaves the stack untouched.
    while (level >= 0 && static_cast<FileChildChooseViewPage *>(widget(level))->folder().absolutePath() != routeName)
        --level;
    if (level < 0)
        return;
    while (count() - 1 > level) {
        QWidget *popped = widget(count() - 1);
        // removeWidget does not delete the page, so it is deleted separately, once control is back
        // in the event loop.
        removeWidget(popped);
        popped->deleteLater();
    }
    setCurrentIndex(level);
    emit topChanged(topRouteName());
}

void FileChooseListWidget::pushLevel(const SdkFileItem &folder)
{
    auto *level = new FileChildChooseViewPage(folder, this);
    connect(level, &FileChildChooseViewPage::folderTapped, this, &FileChooseListWidget::folderTapped);
    setCurrentIndex(addWidget(level));
}
