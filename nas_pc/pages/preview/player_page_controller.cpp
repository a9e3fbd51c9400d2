/*
 * Tracks which page a view shows; having a page value means a view is attached, so setPage is
 * ignored before attach and after detach.
 */
#include "nas_pc/pages/preview/player_page_controller.h"

PlayerPageController::PlayerPageController(int initialPage, QObject *parent)
    : QObject(parent)
    , m_initialPage(initialPage)
{
}

void PlayerPageController::attach(double page)
{
    m_page = page;
}

void PlayerPageController::detach()
{
    m_page.reset();
}

void PlayerPageController::setPage(double page)
{
    if (m_page)
        m_page = page;
}

void PlayerPageController::jumpToPage(int page)
{
    if (!m_page) {
        m_initialPage = page;
        return;
    }
    // The page is stored before the signal, so listeners read the new one.
    m_page = page;
    emit jumpRequested(page);
}
