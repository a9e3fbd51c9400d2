/*
 * Registers three factories with DialogUtil: operation progress, extraction and folder chooser. A
 * factory makes a new widget without a parent at every call, and the chooser's also passes on
 * `finish`, which carries the chosen folder or nothing.
 */
#include "nas_pc/pages/widgets/file_dialog_views.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_pc/pages/widgets/dialog_file_opt_widget.h"
#include "nas_pc/pages/widgets/dialog_file_tree_widget.h"
#include "nas_pc/pages/widgets/dialog_unzip_widget.h"

void installFileDialogViews()
{
    DialogUtil::setFileDialogViews({
        .fileOperation = [](QString title, QString taskId) -> QWidget * {
            return new DialogFileOptWidget(std::move(title), std::move(taskId));
        },
        .unzip = []() -> QWidget * { return new DialogUnZipWidget; },
        .folderChooser = [](QString title, std::function<void(std::optional<QString>)> finish) -> QWidget * {
            return new DialogFileTreeWidget(title, std::move(finish));
        },
    });
}
