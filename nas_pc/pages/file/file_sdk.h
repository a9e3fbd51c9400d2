#pragma once

// The file browser's controller: view mode, sort key and direction, the open
// folder states by path, the USB partitions and the upload entry points.
#include "nas_pc/pages/file/file_state.h"
#include "nas_core/observable/observable.h"
#include "nas_sdk/database/dao/job_detail.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class Locator;
class UsbModel;

class FileSdk : public QObject
{
    Q_OBJECT

public:
    // Registers a UsbModel in `locator` unless one is registered.
    explicit FileSdk(Locator &locator, QObject *parent = nullptr);
    ~FileSdk() override;

    // The one registered in `locator`, registering a new one when there is
    // none or the registered one's route is being removed.
    static FileSdk &put(Locator &locator);

    // Picks local files and creates one upload task per file into device folder `path`.
    QCoro::Task<> uploadFile(QString path);
    // Picks one local folder and creates one folder upload task into `path`.
    QCoro::Task<> uploadFolder(QString path);
    // How names that exist at the target are treated; nothing when the dialog was closed.
    QCoro::Task<std::optional<DuplicateOperation>> duplicationCheckPass();
    // The same question, asked only when one of `names` is in the device
    // folder `target` already (or the device cannot tell); with none there,
    // `none`: a clash that comes up later stops its job instead.
    QCoro::Task<std::optional<DuplicateOperation>> duplicationFor(QStringList names, QString target);
    bool webUploadSizeCheckPass() const { return true; }

    // A new folder state for `path`, entered into fileStates (replacing an
    // older one of that path, which stays alive while its view holds it).
    std::shared_ptr<FileState> openFolder(const QString &path);

    UsbModel &usbModel;
    Observable<bool> isTableMode{true};
    Observable<OrderItem> orderItem{OrderItem::createTime};
    Observable<bool> descending{true};
    Observable<QMap<QString, std::shared_ptr<FileState>>> fileStates;

private:
    Locator &m_locator;
};
