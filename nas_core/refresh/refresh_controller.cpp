/*
 * Keeps the refresh flag and the load state and signals only real changes; both are set before the
 * request goes out, so a slot that finishes at once finds the run already under way.
 */
#include "nas_core/refresh/refresh_controller.h"

RefreshController::RefreshController(QObject *parent)
    : QObject(parent)
{
}

void RefreshController::refresh()
{
    if (busy())
        return;
    setRefreshing(true);
    emit refreshRequested();
}

void RefreshController::load()
{
    if (busy() || m_loadState == LoadState::noMore)
        return;
    setLoadState(LoadState::loading);
    emit loadRequested();
}

void RefreshController::finishRefresh(bool ok)
{
    if (!m_refreshing)
        return;
    // Set before the flag falls: slots of refreshingChanged() then see a complete list reopened
    // for loading.
    if (ok)
        setLoadState(LoadState::idle);
    setRefreshing(false);
}

void RefreshController::finishLoad(bool ok, bool noMore)
{
    setLoadState(!ok ? LoadState::failed : noMore ? LoadState::noMore : LoadState::done);
}

void RefreshController::setRefreshing(bool refreshing)
{
    if (refreshing == m_refreshing)
        return;
    m_refreshing = refreshing;
    emit refreshingChanged();
}

void RefreshController::setLoadState(LoadState state)
{
    if (state == m_loadState)
        return;
    m_loadState = state;
    emit loadStateChanged();
}
