#pragma once

// What one entry of a folder view does: a click opens it by its kind (an
// archive asks to be extracted), a right click opens its context menu and
// makes it the only selected row.
#include "nas_pc/pages/file/file_menu_rules.h"
#include "nas_sdk/struct/file_item.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

#include <functional>

class FileState;
class QWidget;

class FileListItem
{
public:
    // How pictures and videos are shown; replaced where a viewer exists.
    using Previewer = std::function<void(QList<SdkFileItem> items, int index)>;
    static void setPreviewer(Previewer previewer);
    // Opens the viewer over `items` at `index`.
    static void preview(QList<SdkFileItem> items, int index);

    // `view` is the folder view that shows the entry.
    FileListItem(FileState &state, QWidget *view);

    void click(const SdkFileItem &item);
    void open(const SdkFileItem &item);
    // The menu at `position` (window coordinates); a right click also selects the row.
    void showContextMenu(const SdkFileItem &item, QPoint position, bool secondaryTap = true);
    void run(FileRowAction action, const SdkFileItem &item);

    FileMenuContext menuContext() const;
    static QString actionLabel(FileRowAction action, const SdkFileItem &item);

private:
    void openFolder(const SdkFileItem &item);
    void openPreview(const SdkFileItem &item);
    void openAudio(const SdkFileItem &item);
    QCoro::Task<> openDocument(SdkFileItem item);
    QCoro::Task<> offerDownload(SdkFileItem item);
    void selectOnly(const SdkFileItem &item);
    void setStatus(const QString &path, qint64 status);

    QPointer<FileState> m_state;
    QPointer<QWidget> m_view;
};

// The download request of a row: a live photo asks for its motion file.
struct DownloadItem;
DownloadItem rowDownloadItem(const SdkFileItem &item);

// One 40-px entry of a row's context menu; a tap closes the menu, then runs `onTap`.
QWidget *newFileMenuEntry(const QString &label, std::function<void()> onTap, QWidget *trailing = nullptr);
// Whether the file texts are shown in Chinese (the menus are narrower then).
bool fileTextsInChinese();
