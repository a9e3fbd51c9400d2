#pragma once

// One folder of a drive page (BaiduBodyWidget / MobileBodyWidget alike): its
// paged listing registered in the controller's states under the route name,
// shown as a table or a grid, the not-bound prompt, a spinner while the
// folder and the account load, or the empty text.
#include "nas_core/notification/eventbus.h"
#include "nas_core/refresh/refresh_controller.h"
#include "nas_pc/pages/cloud/widget/baidu_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CloudEntryModel;
class CloudSdk;
class QAbstractItemView;
class QCheckBox;
class QLabel;
class QListView;
class QStackedLayout;
class QTableView;

class CloudBodyWidget : public QWidget
{
    Q_OBJECT

public:
    // `openFolder` pushes the route of a folder onto the page's navigator.
    CloudBodyWidget(CloudSdk *sdk, QString routeName, std::function<void(QString)> openFolder,
                    QWidget *parent = nullptr);

    const std::shared_ptr<BaiduState> &state() const { return m_state; }
    RefreshController &refresh() { return m_refresh; }
    Observable<bool> isLoading{false};

    // The folder's first page, then the account.
    QCoro::Task<> load();

private:
    void updateView();
    void updateHeader();
    void tapItem(int row);
    void openMenu(QAbstractItemView *view, const QPoint &position);
    // Pull to refresh reads the first page again; the end of the list the next page.
    QCoro::Task<> refreshFolder();
    QCoro::Task<> loadMoreOfFolder();

    QPointer<CloudSdk> m_sdk;
    std::shared_ptr<BaiduState> m_state;
    RefreshController m_refresh;
    QSet<QString> m_selectionAtPress;
    std::function<void(QString)> m_openFolder;
    EventSubscription m_bindings;
    QStackedLayout *m_faces;
    QWidget *m_listFace;
    QStackedLayout *m_views;
    QWidget *m_header;
    QCheckBox *m_allBox;
    QLabel *m_nameTitle;
    CloudEntryModel *m_model;
    QTableView *m_table;
    QListView *m_grid;
};
