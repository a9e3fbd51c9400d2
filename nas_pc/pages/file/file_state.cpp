/*
 * Holds one device folder as the user sees it: pages are fetched, freed of hidden names, given USB
 * labels, then joined into one sorted row list. The fetched pages keep the device's order, and
 * m_rowPlaces links each shown row to its place in them, so a new sort order can move rows without
 * fetching or rebuilding them. The selection is kept by path and is matched to the rows again
 * after each reload. Waits may outlive the folder's view, so members are touched after one only
 * when a guard still holds.
 */
#include "nas_pc/pages/file/file_state.h"

#include "nas_core/refresh/refresh_controller.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/utils/file_sort_util.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "nas_pc/pages/file/usb_model.h"
#include "nas_sdk/api/fs.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

using nas_file_manager::i18n::t;

namespace {

constexpr std::chrono::seconds kListingToastTime{3};
// The device's code for a path it does not hold.
const QString kNotFound = QStringLiteral("MSG_NOTFOUND");

// The session a listing is asked under; "" signed out.
QString listingSession()
{
    // Compared before and after a request to tell whether the answer still belongs to the user who
    // asked.
    const UserRepository *users = NasSdk::userRepository();
    return users ? users->sid() : QString();
}

// An entry's fields live in its JSON: they are read once, when its page
// arrives, not at every sort.
FileSortKeys entrySortKeys(const SdkFileItem &item)
{
    return {item.isFile(), item.getInt("file_size"), FileSortUtil::nameSortKey(item.fileName()), item.createTime()};
}

// Ascending three-way result: negative when x comes first, 0 when the keys are equal.
int compareBySortKey(const FileSortKeys &x, const FileSortKeys &y, OrderItem order)
{
    switch (order) {
    case OrderItem::size:
        return x.size < y.size ? -1 : (x.size > y.size ? 1 : 0);
    case OrderItem::name:
        return x.name.compare(y.name);
    case OrderItem::createTime:
        return x.createTime.compare(y.createTime);
    }
    return 0;
}

// Folders first, then by the key in the direction asked.
int compareSortKeys(const FileSortKeys &a, const FileSortKeys &b, OrderItem order, bool descending)
{
    if (a.isFile != b.isFile)
        return a.isFile ? 1 : -1;
    // Descending swaps the two sides for the key alone, so folders stay on top in both directions.
    return descending ? compareBySortKey(b, a, order) : compareBySortKey(a, b, order);
}

// An entry's keys and its place in the pages.
struct PlacedKeys
{
    const FileSortKeys *keys;
    int place;
};

} // namespace

QString orderItemText(OrderItem item)
{
    switch (item) {
    case OrderItem::createTime:
        return QStringLiteral("OrderItem.createTime");
    case OrderItem::name:
        return QStringLiteral("OrderItem.name");
    case OrderItem::size:
        return QStringLiteral("OrderItem.size");
    }
    return {};
}

// Reads the keys of both entries anew at each call; the folder's own sort uses the keys stored
// with the pages instead.
int compareFileEntries(const SdkFileItem &a, const SdkFileItem &b, OrderItem order, bool descending)
{
    return compareSortKeys(entrySortKeys(a), entrySortKeys(b), order, descending);
}

// Names are matched whole and with their case, so "m3u8" is hidden but "list.m3u8" is shown.
bool isListedFileName(const QString &name, bool cameraEnabled, bool countryIsCN)
{
    if (name == u"m3u8")
        return false;
    if (!cameraEnabled && (name == u"摄像头收录" || name == u"Camera_Record"))
        return false;
    if (!countryIsCN && (name == u"微信备份机器人" || name == u"DOVeri"))
        return false;
    return true;
}

FileState::FileState(QString path, FileSdk &fileSdk, StrategyModel *strategy, UsbModel *usbModel, QObject *parent)
    : QObject(parent)
    , path(std::move(path))
    , refreshController(new RefreshController(this))
    , m_fileSdk(fileSdk)
    , m_strategy(strategy)
    , m_usbModel(usbModel)
{
    // The connections are kept so that close() can end the sorting before the object itself goes,
    // for a state that someone still holds.
    m_sortListeners.append(connect(&fileSdk.orderItem, &ObservableSignals::changed, this, [this] { sortRows(); }));
    m_sortListeners.append(connect(&fileSdk.descending, &ObservableSignals::changed, this, [this] { sortRows(); }));
}

FileState::~FileState() = default;

QCoro::Task<std::optional<std::vector<SdkFileItem>>> FileState::loadData(int page)
{
    const QPointer<FileState> self(this);
    std::optional<std::vector<SdkFileItem>> entries = co_await fetchPage(page);
    // An empty optional means that no page came, for whatever reason; an empty vector is a page
    // without entries.
    if (!self || !entries)
        co_return std::nullopt;
    // A page short of hidden names is not the last one: the device's count decides.
    noteDeviceCount(page, int(entries->size()));
    std::vector<SdkFileItem> listed = listedEntries(std::move(*entries));
    co_return co_await withUsbLabels(std::move(listed));
}

QCoro::Task<std::optional<std::vector<SdkFileItem>>> FileState::fetchPage(int page)
{
    // The folder's view may go (a sign-out, an account switch) while the page
    // is on its way: then nobody is to be told, and nothing is to be touched.
    const QPointer<FileState> self(this);
    const QString session = listingSession();
    const auto reply = co_await NasFS::fileGet(path, std::nullopt, page, kPageSize);
    if (!self)
        co_return std::nullopt;
    // Nor is anyone told of a listing that ends after its session did (a
    // sign-out, an account switch): what it says belongs to the session gone.
    if (listingSession() != session)
        co_return std::nullopt;
    if (!reply.status()) {
        failure = reply.msg();
        // Without an isShowing function the folder counts as shown. The failure is recorded either
        // way, so a hidden folder still knows why it has no rows.
        if (!isShowing || isShowing())
            showToast(failureText(failure), kListingToastTime);
        co_return std::nullopt;
    }
    // A page that arrives clears an older failure, and isGone() turns false with it.
    failure.clear();
    co_return std::vector<SdkFileItem>(reply.data().begin(), reply.data().end());
}

QString FileState::failureText(const QString &code)
{
    return code == kNotFound ? t().mine().fileDoesNotExist() : nas_core::ErrorExtension::getErrorCode(code);
}

bool FileState::isGone() const
{
    return failure == kNotFound;
}

std::vector<SdkFileItem> FileState::listedEntries(std::vector<SdkFileItem> entries) const
{
    // Without a strategy the camera folders are shown, while the names meant for one country are
    // hidden.
    const bool cameraEnabled = m_strategy ? m_strategy->isIPCEnable.value() : true;
    const bool countryIsCN = m_strategy && m_strategy->isCountryCN();
    std::erase_if(entries, [&](const SdkFileItem &item) {
        return !isListedFileName(item.fileName(), cameraEnabled, countryIsCN);
    });
    return entries;
}

QCoro::Task<std::vector<SdkFileItem>> FileState::withUsbLabels(std::vector<SdkFileItem> entries)
{
    const bool hasUsb = std::any_of(entries.begin(), entries.end(), [](const auto &item) { return item.isUSB(); });
    if (!hasUsb || !m_usbModel)
        co_return entries;
    // After the wait below only this guard and the coroutine's own entries are used, not the
    // members, so the state may go meanwhile.
    QPointer<UsbModel> usbModel = m_usbModel;
    if (!co_await usbModel->loadData()) {
        Log::e(QStringLiteral("获取usb列表失败:") + QStringLiteral("the device refused the USB list"));
        // Labels are an extra: when they cannot be had, the entries are listed under the names
        // they came with.
        co_return entries;
    }
    if (!usbModel)
        co_return entries;
    for (SdkFileItem &item : entries) {
        if (!item.isUSB())
            continue;
        // Partition and entry are matched by absolute path; an entry without a match keeps its
        // name.
        for (const SdkFileUsbPart &part : usbModel->usbParts.value()) {
            if (part.absolutePath() == item.absolutePath())
                item.set("file_name", part.label().toStdString());
        }
    }
    co_return entries;
}

std::vector<FileSortKeys> FileState::sortKeysOf(const std::vector<SdkFileItem> &items)
{
    std::vector<FileSortKeys> keys;
    keys.reserve(items.size());
    for (const SdkFileItem &item : items)
        keys.push_back(entrySortKeys(item));
    return keys;
}

std::vector<FileSortKeys> FileState::keysOf(const std::vector<SdkFileItem> &items) const
{
    return sortKeysOf(items);
}

void FileState::reloadFinished()
{
    // The rows must be joined first, as the selection is checked against dataList below.
    joinPages();
    QSet<QString> listed;
    listed.reserve(qsizetype(dataList.size()));
    for (const SdkFileItem &item : dataList.items())
        listed.insert(item.absolutePath());
    // A row deleted elsewhere leaves the selection: nothing acts on it any more.
    QStringList selected = selection.value();
    selected.removeIf([&listed](const QString &path) { return !listed.contains(path); });
    if (isAllSelect.value()) {
        // A page loaded under select-all joins the selection.
        for (const SdkFileItem &item : dataList.items()) {
            // Names the user took out under select-all stay out; without this check each reload
            // would select them again.
            if (isSelectable(item) && !selected.contains(item.absolutePath())
                && !excludeFileName.value().contains(item.fileName()))
                selected.append(item.absolutePath());
        }
    }
    selection.set(selected);
}

// Gives the places of the entries in sorted order, a place being an entry's number counted through
// all pages. With pages [b, a] and [c] sorted by name upwards, b is 0, a is 1 and c is 2, and the
// result is {1, 0, 2}. When `entries` is given it is filled in page order, so a place is an index
// into it.
std::vector<int> FileState::sortedPagePlaces(std::vector<const SdkFileItem *> *entries)
{
    std::size_t count = 0;
    for (const auto &page : pages) {
        // Pages put in place without a fetch have no keys yet.
        if (page->keys.size() != page->items.size())
            page->keys = sortKeysOf(page->items);
        count += page->items.size();
    }
    // Holds pointers into the pages' keys. The loop above has filled in all missing keys by now,
    // so no key vector changes while the pointers are in use.
    std::vector<PlacedKeys> places;
    places.reserve(count);
    if (entries)
        entries->reserve(count);
    for (const auto &page : pages) {
        for (std::size_t i = 0; i < page->items.size(); ++i) {
            places.push_back({&page->keys[i], int(places.size())});
            if (entries)
                entries->push_back(&page->items[i]);
        }
    }
    const OrderItem order = m_fileSdk.orderItem.value();
    const bool descending = m_fileSdk.descending.value();
    // Entries of equal keys keep the order of the pages.
    std::sort(places.begin(), places.end(), [&](const PlacedKeys &a, const PlacedKeys &b) {
        const int compared = compareSortKeys(*a.keys, *b.keys, order, descending);
        // The place breaks ties because std::sort does not keep the order of equal entries by
        // itself.
        return compared != 0 ? compared < 0 : a.place < b.place;
    });
    std::vector<int> sorted;
    sorted.reserve(places.size());
    for (const PlacedKeys &placed : places)
        sorted.push_back(placed.place);
    return sorted;
}

void FileState::joinPages()
{
    // Points into the pages, which must not change until the rows have been copied below.
    std::vector<const SdkFileItem *> entries;
    m_rowPlaces = sortedPagePlaces(&entries);
    std::vector<SdkFileItem> rows;
    rows.reserve(m_rowPlaces.size());
    for (const int place : m_rowPlaces)
        rows.push_back(*entries[std::size_t(place)]);
    dataList.assign(std::move(rows));
}

void FileState::sortRows()
{
    // While a pass fetches, or when the rows changed elsewhere, the pages no
    // longer hold what is shown: they are shown anew.
    const bool fetching = std::any_of(pages.begin(), pages.end(), [](const auto &page) { return page->loading; });
    std::size_t entries = 0;
    for (const auto &page : pages)
        entries += page->items.size();
    // Moving rows needs one place per entry and one entry per row. When the three counts differ,
    // the old places no longer describe the rows.
    if (fetching || entries != m_rowPlaces.size() || m_rowPlaces.size() != dataList.items().size()) {
        joinPages();
        return;
    }
    // The rows move; an entry changed in place (a document being opened) stays as it is.
    std::vector<int> rowOfPlace(m_rowPlaces.size());
    // Turns the row-to-place list round. With places {2, 0, 1}, row 0 shows place 2, so the result
    // is {1, 2, 0}: place 0 is found in row 1.
    for (std::size_t row = 0; row < m_rowPlaces.size(); ++row)
        rowOfPlace[std::size_t(m_rowPlaces[row])] = int(row);
    m_rowPlaces = sortedPagePlaces(nullptr);
    QList<int> order;
    order.reserve(qsizetype(m_rowPlaces.size()));
    // Each new row names the old row it takes its entry from. If the example's new places are {0,
    // 1, 2}, the order is {1, 2, 0}, and the old row 1 moves to the top.
    for (const int place : m_rowPlaces)
        order.append(rowOfPlace[std::size_t(place)]);
    dataList.reorder(order);
}

QCoro::Task<> FileState::loadAllPages()
{
    while (!noMore.value()) {
        const std::size_t before = pages.size();
        // The count of pages held is the number of the next one: with two pages in hand, page 2 is
        // asked for.
        co_await reload(int(pages.size()));
        // A page that failed stays dirty: stop rather than ask again and again.
        if (pages.size() == before || pages.back()->dirty)
            co_return;
    }
}

bool FileState::isSelectable(const SdkFileItem &item)
{
    if (item.isSystem())
        return false;
    // A USB entry whose file path is "/" cannot be selected, though what lies below it can.
    return !(item.isUSB() && item.filePath() == u"/");
}

void FileState::selectAll()
{
    QStringList selected = selection.value();
    int selectable = 0;
    for (const SdkFileItem &item : dataList.items()) {
        if (!isSelectable(item))
            continue;
        ++selectable;
        // Paths selected before stay in the list and are not entered twice.
        if (!selected.contains(item.absolutePath()))
            selected.append(item.absolutePath());
    }
    Log::i(QStringLiteral("selectable rows :") + QString::number(selectable) + QStringLiteral(" , loaded :")
           + QString::number(dataList.size()));
    excludeFileName.set({});
    // In the device root select-all covers just the rows loaded now; elsewhere the flag stays set
    // and makes reloadFinished() add the rows of later pages.
    isAllSelect.set(path != u"/");
    selection.set(selected);
}

void FileState::setSelected(const SdkFileItem &item, bool selected)
{
    if (!isSelectable(item))
        return;
    QStringList paths = selection.value();
    QStringList excluded = excludeFileName.value();
    // Both lists are freed of the entry first, so selecting twice leaves one path, and selecting
    // an excluded entry again ends its exclusion.
    paths.removeAll(item.absolutePath());
    excluded.removeAll(item.fileName());
    if (selected)
        paths.append(item.absolutePath());
    else if (isAllSelect.value())
        excluded.append(item.fileName());
    Log::i(QStringLiteral("state.excludeFileName :[") + excluded.join(QStringLiteral(", ")) + u']');
    excludeFileName.set(excluded);
    selection.set(paths);
}

bool FileState::isSelected(const SdkFileItem &item) const
{
    return selection.value().contains(item.absolutePath());
}

void FileState::unselectAll()
{
    // Select-all has to end together with the selection; otherwise the next reload would fill it
    // again.
    resetExclude();
    selection.set({});
}

void FileState::resetExclude()
{
    isAllSelect.set(false);
    excludeFileName.set({});
    Log::i(QStringLiteral("isAllSelect :") + QStringLiteral("false") + QStringLiteral(" , excludeFileName:")
           + QStringLiteral("[]"));
}

void FileState::close()
{
    // Later changes of the sort key or direction no longer reach this state, while its rows and
    // selection stay as they are. A second call finds the list empty and does nothing.
    for (const auto &listener : m_sortListeners)
        disconnect(listener);
    m_sortListeners.clear();
}
