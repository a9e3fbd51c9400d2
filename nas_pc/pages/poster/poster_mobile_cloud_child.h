#pragma once

// One folder level of the cloud folder picker: the back arrow, the level's
// title, the Confirm button that adds the picked folder as a source, and the
// folder's sub-folders (a spinner while they load, a line when there are none).
#include "nas_core/observable/observable.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <memory>

class BaiduState;
class PosterMobileCloudListWidget;
class PosterMobileCloudSdk;
class QLabel;
class QPushButton;
class QStackedLayout;
class SdkPanListData;

class PosterMobileCloudChildWidget : public QWidget
{
    Q_OBJECT

public:
    // `path` is the folder's "fs_id", "/" for the top of the drive. Starts
    // listing it at once.
    PosterMobileCloudChildWidget(QString path, PosterMobileCloudSdk &sdk, QWidget *parent = nullptr);

    const QString &path() const { return m_path; }
    // The title worked out when the level was built.
    const QString &title() const { return m_title; }
    PosterMobileCloudListWidget *list() const { return m_list; }

    // Lists the first page and keeps the folders.
    QCoro::Task<> loadData();
    // Adds the picked folder as a scrape source.
    QCoro::Task<> confirm();

    std::shared_ptr<BaiduState> state;
    Observable<bool> isLoading{false};

signals:
    void backRequested();
    void folderOpened(const SdkPanListData &entry);
    // The picked folder is a source now: the picker and the dialog under it close.
    void sourceAdded();

private:
    void showBody();

    QString m_path;
    PosterMobileCloudSdk &m_sdk;
    QString m_title;
    QPushButton *m_confirm;
    QStackedLayout *m_body;
    PosterMobileCloudListWidget *m_list;
    QLabel *m_emptyText;
};
