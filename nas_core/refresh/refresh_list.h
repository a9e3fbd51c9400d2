#pragma once

#include "nas_core/refresh/load_footer.h"
#include "nas_core/refresh/pull_gesture.h"
#include "nas_core/refresh/refresh_header.h"

#include <QPointer>
#include <QWidget>

class QAbstractItemView;

// A list view with pull-to-refresh and load-more, driven by a controller. The
// refresh header and the load-more footer lie over the view's viewport rather
// than being rows of its model. A pull past the top (mouse wheel or touchpad)
// and F5 refresh; scrolling to within a few rows of the end and a pull past it
// load more. While the footer shows, the rows end above it: scrolled to their
// end, the last row is not under the footer; when it goes, the rows stay where
// they are. The indicators go when the controller does.
class RefreshList : public QWidget
{
    Q_OBJECT

public:
    // How close to the end, in rows, scrolling starts loading more.
    static constexpr int kLoadAheadRows = 3;

    RefreshList(QAbstractItemView *view, RefreshController &controller, QWidget *parent = nullptr);

    QAbstractItemView *view() const { return m_view; }
    RefreshHeader *header() const { return m_header; }
    LoadFooter *footer() const { return m_footer; }
    // Lays `face` over the rows and lets the pointer through it: the list
    // beneath is still pulled and takes F5 while the face is shown.
    void layOver(QWidget *face);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void placeIndicators();
    void loadWhenNearEnd();
    int rowsBelowViewport() const;
    void keepRoomForFooter(bool footerCame);
    int roomToKeep(int ownEnd) const;
    int footerRoomAtEnd(int ownEnd) const;

    QAbstractItemView *m_view;
    QPointer<RefreshController> m_controller;
    QPointer<RefreshHeader> m_header;
    QPointer<LoadFooter> m_footer;
    PullGesture m_pull;
    // What the scroll range was extended by for the footer, and whether the
    // extension is being set (the view's own range changes are not).
    int m_footerRoom = 0;
    bool m_settingRoom = false;
};
