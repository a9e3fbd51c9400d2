#pragma once

// The result area of the search page: the column header with the select-all
// box, then the hits with pull-to-refresh and load-more, the prompt or the
// no-results line while there are none, and a spinner while a search runs.
#include <QWidget>

class QCheckBox;
class QLabel;
class QStackedLayout;
class RefreshList;
class SearchResultView;
class SearchSdk;

class SearchChildPage : public QWidget
{
    Q_OBJECT

public:
    explicit SearchChildPage(SearchSdk &search, QWidget *parent = nullptr);

    SearchResultView *view() const { return m_view; }
    QCheckBox *selectAllBox() const { return m_check; }
    // The line shown while there are no hits.
    QLabel *emptyLine() const { return m_empty; }
    // The widget shown now: the hits, the empty line or the spinner.
    QWidget *shown() const;
    // Shows the hits, the spinner or the empty line that fits the keyword.
    void showState();

private:
    QWidget *newHeaderLine();

    SearchSdk &m_search;
    SearchResultView *m_view;
    QCheckBox *m_check = nullptr;
    QLabel *m_empty;
    QStackedLayout *m_stack;
    RefreshList *m_list;
    QWidget *m_emptyBox;
    QWidget *m_spinner;
    bool m_loading = false;
};
