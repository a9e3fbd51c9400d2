#pragma once

// The history entries, one row each with its pictures or video; the check
// box ticks the entry, a tile opens the viewer.
#include "nas_pc/pages/file/entry_list_view.h"

class RecentSdk;
class RecentViewModel;
class SdkRecentHistoryItem;

class RecentList : public EntryListView
{
    Q_OBJECT

public:
    RecentList(RecentViewModel &model, RecentSdk &sdk, QWidget *parent = nullptr);

    // Opens the viewer over the entry of `row` at `pictureIndex` (0 for a video).
    void open(int row, int pictureIndex);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    RecentViewModel &m_model;
    RecentSdk &m_sdk;
};
