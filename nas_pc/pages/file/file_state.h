#pragma once

// One device folder listed page by page, sorted, with its selection.
#include "nas_core/observable/observable.h"
#include "nas_core/state/page_state.h"
#include "nas_sdk/struct/file_item.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class FileSdk;
class RefreshController;
class StrategyModel;
class UsbModel;

enum class OrderItem { createTime, name, size };

// "OrderItem.createTime", "OrderItem.name", "OrderItem.size".
QString orderItemText(OrderItem item);

// The display order of two entries: negative when `a` comes first. Folders
// come before files whatever the direction.
int compareFileEntries(const SdkFileItem &a, const SdkFileItem &b, OrderItem order, bool descending);

// What the sorts read of one entry, read once when its page arrives.
struct FileSortKeys
{
    bool isFile = false;
    qint64 size = 0;
    QString name; // FileSortUtil::nameSortKey of the name
    QString createTime;
};

// Whether a listing shows an entry: "m3u8" never, the camera folders only with
// the camera switch on, the robot folders only for country "ZH".
bool isListedFileName(const QString &name, bool cameraEnabled, bool countryIsCN);

class FileState : public QObject, public PageState<SdkFileItem, std::vector<FileSortKeys>>
{
    Q_OBJECT

public:
    // `strategy` and `usbModel` may be null: default switches, no USB labels.
    FileState(QString path, FileSdk &fileSdk, StrategyModel *strategy, UsbModel *usbModel, QObject *parent = nullptr);
    ~FileState() override;

    // Page `page` of the folder, hidden names removed, USB entries named by
    // their partition labels; nothing when the device refused (toasted).
    // The paging ends on a short page counted before the hidden names are removed.
    QCoro::Task<std::optional<std::vector<SdkFileItem>>> loadData(int page) override;
    // Joins the pages, sorts them and, under select-all, selects the new rows.
    void reloadFinished() override;

    // Loads further pages until the device reports the last one.
    QCoro::Task<> loadAllPages();

    // What the sorts read of each entry; a fetched page's keys are made as it arrives.
    static std::vector<FileSortKeys> sortKeysOf(const std::vector<SdkFileItem> &items);

    // System folders and the USB drive entries of the root cannot be selected.
    static bool isSelectable(const SdkFileItem &item);
    // Selects every selectable loaded row; outside "/" select-all is then in force.
    void selectAll();
    // Ticks or unticks one row; under select-all an untick excludes its name.
    void setSelected(const SdkFileItem &item, bool selected);
    bool isSelected(const SdkFileItem &item) const;
    // Empties the selection and ends select-all.
    void unselectAll();
    void resetExclude();
    // Stops following the sort key and direction.
    void close();

    // What the user is told of a listing the device refused with `code`.
    static QString failureText(const QString &code);
    // The device's last refusal said the folder is not there.
    bool isGone() const;

    const QString path;
    bool isUsb = false;
    bool hasCorvelM3u8File = false;
    bool hasCameraRecordFolder = false;
    Observable<bool> isAllSelect{false};
    Observable<QStringList> selection;       // absolute paths, in the order of selection
    Observable<QStringList> excludeFileName; // names unticked under select-all
    // The device's code of the last page that failed; empty once one arrives.
    QString failure;
    // The pull-to-refresh and load-more of the folder's list; its view
    // does the loading and ends both.
    RefreshController *const refreshController;
    // Whether the folder's view is on screen, when it has one: a refusal
    // while it is not (a page under another, refreshed by a deletion made
    // there) is kept for the view to show, not toasted.
    std::function<bool()> isShowing;

protected:
    std::vector<FileSortKeys> keysOf(const std::vector<SdkFileItem> &items) const override;

private:
    // The page's entries as the device gave them, or nothing when it refused.
    QCoro::Task<std::optional<std::vector<SdkFileItem>>> fetchPage(int page);
    std::vector<SdkFileItem> listedEntries(std::vector<SdkFileItem> entries) const;
    QCoro::Task<std::vector<SdkFileItem>> withUsbLabels(std::vector<SdkFileItem> entries);
    // Joins the pages and shows them sorted.
    void joinPages();
    // Sorts the rows shown again, after a change of key or direction.
    void sortRows();
    // The pages' entries in display order, as their places in the pages;
    // `entries`, when given, receives the entries in the pages' order.
    std::vector<int> sortedPagePlaces(std::vector<const SdkFileItem *> *entries);

    FileSdk &m_fileSdk;
    StrategyModel *m_strategy;
    // The main page's, which may go (a sign-in makes it again) while a listing runs.
    QPointer<UsbModel> m_usbModel;
    QList<QMetaObject::Connection> m_sortListeners;
    // The place in the pages of each of dataList's rows at the last join.
    std::vector<int> m_rowPlaces;
};
