#pragma once

// The China Mobile 139 cloud source of the poster wall: whether the device
// holds a login of the drive, the browser login and its binding, the drives
// bound to the device, and the folder picked in the cloud folder picker.
// Nothing here is shown to the user: failures are logged and the flags keep
// their values.
#include "nas_core/observable/observable.h"
#include "nas_core/observable/observable_list.h"
#include "nas_sdk/struct/pan.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class BaiduState;
class Locator;
class PosterWallSdk;

class PosterMobileCloudSdk : public QObject
{
    Q_OBJECT

public:
    // Folder names with their "fs_id", in the order they were put.
    using PathMap = std::vector<std::pair<QString, QString>>;

    static inline const QString kPanType = QStringLiteral("Mobile139");

    // Takes the registered poster-wall controller.
    explicit PosterMobileCloudSdk(QObject *parent = nullptr);
    ~PosterMobileCloudSdk() override;

    // Registers a new controller unless one is registered; the one in use.
    static PosterMobileCloudSdk &put(Locator &locator);

    // The drive's account: sets isAuthorized and userInfo; "MSG_PAN_NEED_LOGIN"
    // clears isAuthorized, other failures change nothing.
    QCoro::Task<> getUserInfo();
    // The device's bound drives of this kind into panList; a failure keeps it.
    QCoro::Task<> getPanList();
    // Asks the device for the drive's login address, keeps its uuid and opens
    // the address in the system browser.
    QCoro::Task<> authorLogin();
    QCoro::Task<> reauthorizeLogin();

    // Binds the drive with the uuid of the last login address; on success the
    // old cloud sources go, the folder picker is asked for, and the bound
    // drives are read again.
    QCoro::Task<> panInit();
    // Removes the poster wall's sources of this drive and asks the device to
    // check its sources.
    QCoro::Task<> cleanPanAndRefreshData();
    // Reloads the home rows, then asks the device to check its sources.
    QCoro::Task<> refreshPoster();

    // The folder opened last in the picker replaces any other.
    void openFolder(const QString &name, const QString &fsId);
    void clearPathMaps() { pathMaps.set({}); }
    // The picker's title for the folders opened so far: the last folder's
    // name, or the drive's name at its top.
    QString folderTitle() const;

    Observable<PathMap> pathMaps;
    // The listing of every picker level by its route name ("fs_id", "/" the top).
    Observable<QMap<QString, std::shared_ptr<BaiduState>>> folderStates;
    std::optional<QString> uuid;
    Observable<bool> isAuthorized{false};
    Observable<QString> selectedFsId;
    QString selectedName;
    SdkPanUserInfoData userInfo{Json::object()};
    PosterWallSdk *posterWallSdk = nullptr;
    ObservableList<SdkPosterPanList> panList;

signals:
    // The drive was bound: the cloud folder picker is to open.
    void folderPickerRequested();
};
