#pragma once

// The shares page's controller: where the user is inside a share and the
// listing of that folder, which the add-share dialog also walks through the
// user's own folders.
#include "nas_core/notification/eventbus.h"
#include "nas_core/observable/observable.h"
#include "nas_core/observable/observable_list.h"
#include "nas_sdk/struct/file_item.h"

#include <QObject>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <vector>

class ShareSdk : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFolderPageSize = 100;

    explicit ShareSdk(QObject *parent = nullptr);

    // Lists the first page of `currentPath` in the space of `uname` (the
    // signed-in user's when empty), without the chat robot's folder and USB
    // entries (and files too with `foldersOnly`); a failed listing reads as
    // an empty folder.
    QCoro::Task<> getFileList(bool foldersOnly = false);
    // Appends the next page of the folder, when the last one was full.
    QCoro::Task<> loadMoreFiles();
    bool hasMoreFiles() const { return m_filesHaveMore; }

    void changeIndex(int index);
    // Lists the folder again after moves and deletions.
    void onInit();

    // Enters a share from the share list.
    void enterShare(const SdkShareListItem &share);
    // Enters a folder inside the current share.
    void enterFolder(const SdkFileItem &folder);
    // Goes back to the `index`-th folder of the breadcrumb (0: the share itself).
    void goToCrumb(int index);
    // Leaves the share for the share list.
    void backToShareList();
    // Whether `uname` names the signed-in user's own entries.
    bool isMine(const QString &owner) const;

    Observable<QStringList> pathList;
    QString filePath;
    Observable<QString> currentPath{QStringLiteral("/")};
    QString uname;
    ObservableList<SdkFileItem> fileList;
    Observable<int> selectIndex{-1};
    Observable<bool> isShareList{true};
    // The owner's nick name of the share last entered.
    QString nickName;
    // The signed-in user's name, read when the controller is made.
    QString myUname;

private:
    // The folder's page `page`; nothing when the listing failed.
    QCoro::Task<std::optional<std::vector<SdkFileItem>>> fetchFolderPage(QString path, QString owner, int page);

    std::vector<SdkFileItem> listed(const std::vector<SdkFileItem> &entries) const;

    int m_filesPage = 0;
    bool m_foldersOnly = false;
    bool m_filesHaveMore = false;
    quint64 m_listing = 0;
    std::vector<EventSubscription> m_subscriptions;
};
