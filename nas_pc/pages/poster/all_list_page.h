#pragma once

// The whole of one home row (watching records, recently added, favourites,
// recommended) or the related films of the film detail page on show, as a
// grid of film cards loaded page by page. A favourite removed on a detail
// page leaves the favourites list at once.
#include "nas_core/notification/eventbus.h"
#include "nas_pc/pages/poster/film_grid_page.h"

#include <QVariant>

class AllListPage : public FilmGridPage
{
    Q_OBJECT

public:
    explicit AllListPage(const QVariant &arguments, QWidget *parent = nullptr);

    int kind() const { return m_kind; }

private:
    QCoro::Task<std::optional<FilmListPage>> getAllList(int page);

    int m_kind = 0;
    // The related films when the page opened, its only page.
    std::vector<SdkFilmsDetailList> m_related;
    std::vector<EventSubscription> m_subscriptions;
};
