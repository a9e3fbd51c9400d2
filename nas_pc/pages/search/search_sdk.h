#pragma once

// The controller of the search page, its toolbar and its rows: the keyword,
// the last loaded page of hits (50 a page), the hits and their selection.
#include "nas_core/observable/observable.h"
#include "nas_core/observable/observable_list.h"
#include "nas_sdk/struct/file_item.h"

#include <QObject>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <vector>

class Locator;
class RefreshController;
class StrategyModel;

class SearchSdk : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 50;

    // `strategy` may be null: the device's defaults (country "EN").
    explicit SearchSdk(StrategyModel *strategy, QObject *parent = nullptr);

    // The one registered in `locator`, registering a new one when there is none.
    static SearchSdk &put(Locator &locator);

    // Loads page `page` for `keyword` as the first page: page 0 replaces the
    // hits, whether the device answered or not; an answer to a search that a
    // newer one replaced is dropped.
    QCoro::Task<> loadData(int page, QString keyword);
    // Appends the next page; the footer ends when a page holds fewer than 50 hits.
    QCoro::Task<> loadMore();
    // Lists the loaded pages again from the first, replacing the hits.
    QCoro::Task<> reloadAll();
    // Forgets the keyword and the hits (before leaving for a folder).
    void reset();

    // The search box: an edit only stores the text, Enter searches it, the
    // clear button empties the hits without asking the device.
    void setKeyword(const QString &text);
    void submit(const QString &text);
    void clearSearch();

    // Rows that can be selected: neither system folders nor USB entries.
    static bool isSelectable(const SdkFileItem &item);
    bool isSelected(const QString &path) const { return selection.value().contains(path); }
    void setSelected(const QString &path, bool selected);
    void selectOnly(const QString &path);
    void unselectAll();
    // The select-all box: empty, ticked when every row is selected, else mixed.
    Qt::CheckState selectAllState() const;
    // A tap on the select-all box: from empty it selects every selectable
    // row, from ticked or mixed it clears.
    void toggleSelectAll();
    // The listed rows whose path is selected, in list order.
    std::vector<SdkFileItem> selectedRows() const;

    // The client's document state of the row at `path` (1 local, 2 fetching).
    void setStatus(const QString &path, qint64 status);

    QString keyword;
    int page = 0;
    ObservableList<SdkFileItem> results;
    Observable<QStringList> selection; // absolute paths, in the order of selection
    RefreshController &refresh;

signals:
    // A load of page 0 started or ended.
    void loadingChanged(bool loading);
    // The keyword and the hits were forgotten: the search box empties too.
    void cleared();

private:
    // Hits as the page shows them: the chat robot's folders only for country "ZH".
    std::vector<SdkFileItem> shownRows(std::vector<SdkFileItem> rows) const;

    StrategyModel *m_strategy;
    // Bumped by every new search: answers of older ones are dropped.
    int m_generation = 0;
    int m_loadingFirstPages = 0;
};
