#pragma once

// The paging controller of the viewer's paged view, without the view: the
// page it opens on, the page the attached view shows, and jumps asked of it.
#include <QObject>

#include <optional>

class PlayerPageController : public QObject
{
    Q_OBJECT

public:
    explicit PlayerPageController(int initialPage = 0, QObject *parent = nullptr);

    int initialPage() const { return m_initialPage; }
    // The attached view's page (fractional while it scrolls); none without a view.
    std::optional<double> page() const { return m_page; }
    bool hasView() const { return m_page.has_value(); }

    // The view reports itself and its page; detach when it goes.
    void attach(double page);
    void detach();
    void setPage(double page);

    // Moves the attached view to `page`; without a view, the view opens there.
    void jumpToPage(int page);

signals:
    void jumpRequested(int page);

private:
    int m_initialPage;
    std::optional<double> m_page;
};
