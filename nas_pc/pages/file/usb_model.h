#pragma once

// The USB partitions mounted on the device, as the file browser names them.
#include "nas_core/observable/observable.h"
#include "nas_sdk/struct/usb.h"

#include <QList>
#include <QObject>
#include <qcoro/qcorotask.h>

class Locator;

class UsbModel : public QObject
{
    Q_OBJECT

public:
    explicit UsbModel(QObject *parent = nullptr);

    // The one registered in `locator`, registering a new one when there is none.
    static UsbModel &put(Locator &locator);

    // Reads the partitions and replaces usbParts: each takes its drive's model,
    // unmounted ones are left out. A failed reply leaves usbParts as it was
    // and gives false.
    QCoro::Task<bool> loadData();

    Observable<QList<SdkFileUsbPart>> usbParts;
};
