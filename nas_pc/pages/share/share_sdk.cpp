/*
 * Keeps the place inside a share and the entries of that folder. The enter and crumb methods just
 * change the place; the caller then runs getFileList, and loadMoreFiles adds to what that listed.
 * Both share a listing number, which lets a late reply be recognised and dropped.
 */
#include "nas_pc/pages/share/share_sdk.h"

#include "nas_pc/pages/file/file_events.h"
#include "nas_sdk/api/fs.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"

#include <QPointer>

namespace {

// The paths are compared by prefix, so entries inside those folders are left out as well.
bool isSharedListed(const SdkFileItem &item)
{
    const QString path = item.absolutePath();
    return !path.startsWith(u"/微信备份机器人") && !path.startsWith(u"/DOVeri") && !item.isUSB();
}

} // namespace

ShareSdk::ShareSdk(QObject *parent)
    : QObject(parent)
{
    if (const UserRepository *users = NasSdk::userRepository())
        myUname = users->uname();
}

bool ShareSdk::isMine(const QString &owner) const
{
    return owner == myUname;
}

QCoro::Task<std::optional<std::vector<SdkFileItem>>> ShareSdk::fetchFolderPage(QString path, QString owner, int page)
{
    // Named, not temporaries: GCC 12 destroys temporaries of a co_await operand twice.
    const std::optional<QString> space = owner.isEmpty() ? std::nullopt : std::optional<QString>(owner);
    auto listing = NasFS::fileGet(path, space, page, kFolderPageSize);
    const auto reply = co_await std::move(listing);
    if (!reply.status())
        co_return std::nullopt;
    const QList<SdkFileItem> entries = reply.data();
    co_return std::vector<SdkFileItem>(entries.begin(), entries.end());
}

std::vector<SdkFileItem> ShareSdk::listed(const std::vector<SdkFileItem> &entries) const
{
    std::vector<SdkFileItem> shown;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(shown), [this](const SdkFileItem &item) {
        return isSharedListed(item) && !(m_foldersOnly && item.isFile());
    });
    return shown;
}

QCoro::Task<> ShareSdk::getFileList(bool foldersOnly)
{
    const QPointer<ShareSdk> self(this);
    // Each call takes a new number. When a slow reply for one folder arrives after another folder
    // was asked for, its number is outdated and the newer rows stay.
    const quint64 listing = ++m_listing;
    m_foldersOnly = foldersOnly;
    const QString path = currentPath.value();
    const QString owner = uname;
    const auto entries = co_await fetchFolderPage(path, owner, 0);
    if (!self || listing != m_listing)
        co_return;
    m_filesPage = 0;
    // Counts the entries before filtering: 100 received with 3 hidden shows 97 rows, yet a further
    // page may exist.
    m_filesHaveMore = entries && int(entries->size()) >= kFolderPageSize;
    fileList.assign(entries ? listed(*entries) : std::vector<SdkFileItem>{});
}

QCoro::Task<> ShareSdk::loadMoreFiles()
{
    if (!m_filesHaveMore)
        co_return;
    const QPointer<ShareSdk> self(this);
    // Reads the number without raising it, so a new listing cancels this page but this page
    // cancels no listing.
    const quint64 listing = m_listing;
    const QString path = currentPath.value();
    const QString owner = uname;
    const auto entries = co_await fetchFolderPage(path, owner, m_filesPage + 1);
    if (!self || listing != m_listing)
        co_return;
    m_filesHaveMore = entries && int(entries->size()) >= kFolderPageSize;
    // After a failure the rows and the page number stay as they were, and no more pages are asked
    // for until the folder is listed again.
    if (!entries)
        co_return;
    ++m_filesPage;
    fileList.append(listed(*entries));
}

void ShareSdk::changeIndex(int index)
{
    selectIndex.set(index);
}

void ShareSdk::onInit()
{
    // A second call would otherwise subscribe again and list the folder twice per event.
    if (!m_subscriptions.empty())
        return;
    m_subscriptions.push_back(NasEventBus::on<FileMoveEvent>([this](const FileMoveEvent &) { getFileList(m_foldersOnly); }));
    m_subscriptions.push_back(NasEventBus::on<FileRemoveEvent>([this](const FileRemoveEvent &) { getFileList(m_foldersOnly); }));
}

// For "/Photos/Trip" this keeps "/Photos/" in filePath. For "/Travel" filePath is left untouched
// and relies on backToShareList having emptied it.
void ShareSdk::enterShare(const SdkShareListItem &share)
{
    const QString path = share.file_path();
    const QString name = share.name();
    currentPath.set(path);
    uname = share.uname();
    // A share below its owner's root keeps its parent folder, so that the
    // breadcrumb lists the same paths as entering it did.
    if (u'/' + name != path) {
        const qsizetype at = path.lastIndexOf(name);
        filePath = at >= 0 ? path.left(at) : QString();
    }
    pathList.update([&name](QStringList &names) { names.append(name); });
    nickName = share.nick_name();
    isShareList.set(false);
}

void ShareSdk::enterFolder(const SdkFileItem &folder)
{
    currentPath.set(folder.absolutePath());
    uname = folder.uname();
    pathList.update([&folder](QStringList &names) { names.append(folder.fileName()); });
}

// Rebuilds the path from names. With filePath "/Photos/" and the names Trip and Day 1, index 0
// gives "/Photos" + "/" + "Trip".
void ShareSdk::goToCrumb(int index)
{
    QStringList names = pathList.value().mid(0, index + 1);
    QString parent = filePath;
    if (parent.endsWith(u'/'))
        parent.chop(1);
    currentPath.set(parent + u'/' + names.join(u'/'));
    pathList.set(std::move(names));
}

void ShareSdk::backToShareList()
{
    currentPath.set(QStringLiteral("/"));
    uname.clear();
    filePath.clear();
    pathList.set({});
    // Outdates a listing still on its way, which would otherwise refill the cleared list.
    ++m_listing;
    fileList.clear();
    isShareList.set(true);
}
