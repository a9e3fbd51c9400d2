#pragma once

// The folders of one China Mobile 139 folder in the cloud folder picker:
// picture, name, creation time and a radio button per row. The radio button
// picks the folder as the new source; a tap elsewhere on the row opens it.
// A pull at the top lists the folder again, the end of the list loads the
// next page.
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <memory>

class BaiduState;
class PosterMobileCloudSdk;
class QListView;
class RefreshController;
class SdkPanListData;

// Drops the listed entries that are not folders: the picker lists folders only.
void keepCloudFolders(BaiduState &state);

class PosterMobileCloudListWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 64;

    PosterMobileCloudListWidget(std::shared_ptr<BaiduState> state, PosterMobileCloudSdk &sdk,
                                QWidget *parent = nullptr);

    QListView *view() const { return m_view; }
    // The radio button of `row`: picks that folder as the new source.
    void pick(int row);

signals:
    // A tap on a row away from its radio button.
    void folderOpened(const SdkPanListData &entry);

private:
    QCoro::Task<> refreshFolders();
    QCoro::Task<> loadMoreFolders();

    std::shared_ptr<BaiduState> m_state;
    PosterMobileCloudSdk &m_sdk;
    RefreshController *m_refresh;
    QListView *m_view;
};
