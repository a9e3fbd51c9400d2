#pragma once

// The list or grid of device entries of a page outside the folder views: no
// item selection or editing, hover tracking, smooth scrolling, and the
// device pictures of what each paint pass shows.
#include <QListView>

class FileThumbnails;

class EntryListView : public QListView
{
    Q_OBJECT

public:
    explicit EntryListView(QWidget *parent = nullptr);

    FileThumbnails &thumbnails() const { return *m_thumbnails; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FileThumbnails *m_thumbnails;
};
