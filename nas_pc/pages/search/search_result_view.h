#pragma once

// The list of search hits: a click on the check box ticks the hit, a click
// elsewhere opens it, a right click opens its menu, Ctrl+A selects all.
#include "nas_pc/pages/search/search_item.h"

#include <QListView>
#include <QSet>

class FileListModel;
class FileThumbnails;
class SearchItemDelegate;
class SearchSdk;

class SearchResultView : public QListView
{
    Q_OBJECT

public:
    explicit SearchResultView(SearchSdk &search, QWidget *parent = nullptr);

    FileListModel *hitModel() const { return m_model; }
    SearchItem &rowActions() { return m_rowActions; }
    // The rectangle of the check box of `row`, in viewport coordinates.
    QRect checkRectOf(int row) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void toggle(const SdkFileItem &item);

    SearchSdk &m_search;
    FileListModel *m_model;
    FileThumbnails *m_thumbnails;
    SearchItemDelegate *m_delegate;
    SearchItem m_rowActions;
    QSet<QString> m_selected;
    QPersistentModelIndex m_pressed;
};
