#pragma once

// The search page ("/search" under "/home"): back arrow, search box and
// toolbar in the header, the results below. It searches again after file
// operations that may change the hits.
#include "nas_core/notification/eventbus.h"

#include <QWidget>

#include <vector>

class QLineEdit;
class QToolButton;
class SearchChildPage;
class SearchFunctionWidget;
class SearchSdk;

class SearchPage : public QWidget
{
    Q_OBJECT

public:
    // Narrower than this the page scrolls sideways; the smallest window holds it.
    static constexpr int kMinWidth = 1000;

    explicit SearchPage(QWidget *parent = nullptr);
    ~SearchPage() override;

    SearchSdk &search() const { return m_search; }
    QLineEdit *searchBox() const { return m_box; }
    QToolButton *clearButton() const { return m_clear; }
    SearchChildPage *results() const { return m_results; }
    SearchFunctionWidget *toolbar() const { return m_toolbar; }

private:
    QWidget *newSearchBox();

    SearchSdk &m_search;
    QLineEdit *m_box = nullptr;
    QToolButton *m_clear = nullptr;
    SearchChildPage *m_results = nullptr;
    SearchFunctionWidget *m_toolbar = nullptr;
    std::vector<EventSubscription> m_subscriptions;
};
