#pragma once

#include <QObject>

// Drives the refresh header and the load-more footer of one list, without
// widgets: the page's controller answers refreshRequested and loadRequested
// and reports the end of each with finishRefresh and finishLoad; neither ends
// by itself. One refresh or one load runs at a time, never both.
class RefreshController : public QObject
{
    Q_OBJECT

public:
    enum class LoadState {
        idle,    // nothing loaded yet since the last refresh
        loading, // a load is under way
        done,    // the last load ended, more may follow
        noMore,  // the list is complete
        failed,  // the last load failed; a retry loads again
    };

    explicit RefreshController(QObject *parent = nullptr);

    // Starts a refresh unless a refresh or a load is under way.
    void refresh();
    // Starts loading more unless a refresh or a load is under way or the list is complete.
    void load();

    // A successful refresh starts the list over: more may follow again.
    void finishRefresh(bool ok = true);
    void finishLoad(bool ok = true, bool noMore = false);

    bool isRefreshing() const { return m_refreshing; }
    LoadState loadState() const { return m_loadState; }
    bool busy() const { return m_refreshing || m_loadState == LoadState::loading; }

signals:
    void refreshRequested();
    void loadRequested();
    void refreshingChanged();
    void loadStateChanged();

private:
    void setRefreshing(bool refreshing);
    void setLoadState(LoadState state);

    bool m_refreshing = false;
    LoadState m_loadState = LoadState::idle;
};
