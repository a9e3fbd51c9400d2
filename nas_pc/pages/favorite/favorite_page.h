#pragma once

// The favourites page (side menu entry 1): where the user is, the column
// header and the favourites, with pull-to-refresh that also runs when the
// page is made. Before the first answer a spinner shows; a first load that
// failed shows the error with a retry; no favourites show the empty view.
#include <QWidget>

class FavoriteListView;
class FavoriteSdk;
class QStackedLayout;
class RefreshController;

class Favorite : public QWidget
{
    Q_OBJECT

public:
    explicit Favorite(QWidget *parent = nullptr);

    FavoriteSdk &favorites() const { return *m_favorites; }
    FavoriteListView *list() const { return m_list; }
    // The widget shown in the list area: the rows, the empty view, the spinner or the error.
    QWidget *shown() const;
    bool isLoaded() const { return m_loaded; }

private:
    QWidget *newColumnHeader();
    void refresh();
    void showState();

    FavoriteSdk *m_favorites;
    RefreshController *m_refresh;
    FavoriteListView *m_list;
    QStackedLayout *m_stack;
    QWidget *m_rows;
    QWidget *m_empty;
    QWidget *m_spinner;
    QWidget *m_error;
    bool m_loaded = false;
    bool m_failed = false;
};

// The section of the main page that holds the favourites page: a new page
// each time the section is shown, so that the list is loaded afresh.
class FavoriteSection : public QWidget
{
    Q_OBJECT

public:
    explicit FavoriteSection(QWidget *parent = nullptr);

    Favorite *page() const { return m_page; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Favorite *m_page = nullptr;
};
