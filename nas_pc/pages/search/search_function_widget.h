#pragma once

// The toolbar of the search page: download, move, copy, delete and details
// of the selected hits, and a More pop-up that takes over the buttons for
// which the window is too narrow.
#include "nas_core/utils/file_action.h"

#include <QWidget>

class QHBoxLayout;
class SearchSdk;

class SearchFunctionWidget : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kMoreTag = QStringLiteral("moreDialog");

    explicit SearchFunctionWidget(SearchSdk &search, QWidget *parent = nullptr);

    // What the buttons do, on the selection.
    void download();
    void move(bool checkNames = true);
    void copy(bool checkNames = true);
    void remove(bool defaultText = false);
    void details();
    void openMore();
    void runMoreEntry(FileActionType type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    int windowWidth() const;

    SearchSdk &m_search;
    QHBoxLayout *m_row;
    QWidget *m_more = nullptr;
    QWidget *m_watchedWindow = nullptr;
};

// Whether two of `paths` end in the same name.
bool hasSameNames(const QStringList &paths);
