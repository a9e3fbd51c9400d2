#pragma once

#include "nas_core/notification/eventbus.h"
#include "nas_core/observable/observable.h"
#include "nas_sdk/struct/file_item.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <memory>

class DialogFileListModel;
class FileState;
class QListView;
class QStackedWidget;

// One level of the folder chooser: the sub-folders of one device folder,
// read page by page as the list is scrolled to its end (or while it does not
// fill its height). A new folder anywhere reloads the loaded pages.
class FileChildChooseViewPage : public QWidget
{
    Q_OBJECT

public:
    explicit FileChildChooseViewPage(SdkFileItem folder, QWidget *parent = nullptr);
    ~FileChildChooseViewPage() override;

    // Whether an entry of a listing is shown as a folder to choose.
    static bool isChoosable(const SdkFileItem &entry);

    const SdkFileItem &folder() const { return m_folder; }
    Observable<bool> loading{true};
    QListView *list() const { return m_list; }
    const DialogFileListModel &model() const { return *m_model; }

signals:
    void folderTapped(const SdkFileItem &folder);

private:
    QCoro::Task<> load();
    QCoro::Task<> loadMore();
    QCoro::Task<> reloadLoaded();
    void showFolders();
    // The spinner while loading, else the folders, or the empty notice.
    void showState();
    // Reads the next page when the list's end is within a few rows of view.
    void loadWhenNearEnd();
    void checkAfterLayout();

    SdkFileItem m_folder;
    std::unique_ptr<FileState> m_state;
    DialogFileListModel *m_model;
    QListView *m_list;
    QStackedWidget *m_stack;
    bool m_fetching = false;
    EventSubscription m_folderCreated;
};
