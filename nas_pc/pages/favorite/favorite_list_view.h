#pragma once

// The list of favourites: a click opens a favourite like the file page does
// (a folder in the file page at its folder path, unless the device says the
// folder is gone), a right click or a long press opens its menu: remove, and
// show the local copy's folder.
#include <QListView>

class FavoriteSdk;
class FileListModel;
class FileThumbnails;
class SdkFileItem;

class FavoriteListView : public QListView
{
    Q_OBJECT

public:
    explicit FavoriteListView(FavoriteSdk &favorites, QWidget *parent = nullptr);

    FileListModel *favoriteModel() const { return m_model; }

    void click(const SdkFileItem &item);
    // The menu of the entry of `row` at `position` (window coordinates); it selects nothing.
    void showContextMenu(const QModelIndex &row, QPoint position);
    // Its width: the Chinese labels are shorter.
    static int menuWidth();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    FavoriteSdk &m_favorites;
    FileListModel *m_model;
    FileThumbnails *m_thumbnails;
};
