#pragma once

// The last button of the common selection bar: a menu of what applies to
// the selected rows (copy and delete always, rename, favourite, share and
// dual backup for one row, details for one row).
#include "nas_core/dialog/popup_owner.h"
#include "nas_core/utils/file_action.h"

#include <QColor>
#include <QPointer>
#include <QPushButton>

class FileListModel;
class FileState;
class SdkFileItem;

// The sizes of a "More" button; the selection bar's by default.
struct MoreButtonLook
{
    int width = 120;
    int height = 44;
    QSize arrow{10, 10};
    QColor arrowTint; // none: the arrow's own colour
    int iconGap = 6;
};

// The look of a "More" button: icon, label and arrow in a white outlined box,
// light blue under the pointer.
void dressMoreButton(QPushButton *button, const MoreButtonLook &look = {});

class FileMoreButton : public QPushButton
{
    Q_OBJECT

public:
    // The menu of `state`'s selection: the folder view the header follows.
    explicit FileMoreButton(FileState &state, QWidget *parent = nullptr);

    static inline const QString kTag = QStringLiteral("moreDialog");
    void openMenu();
    void run(FileActionType type);

private:
    const SdkFileItem *firstSelectedRow() const;
    // The ticked rows, of a model over the folder's rows that lives with the button.
    PopupRows selectedRows();

    QPointer<FileState> m_state;
    FileListModel *m_rows = nullptr;
};
