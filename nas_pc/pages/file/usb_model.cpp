/*
 * Fetches the device's USB list, flattens it into one list of mounted partitions that carry their
 * drive's model, and hands it to usbParts in a single set, so observers do not see a half-filled
 * list.
 */
#include "nas_pc/pages/file/usb_model.h"

#include "nas_core/router/locator.h"
#include "nas_sdk/api/usb.h"
#include "nas_sdk/log/log.h"

#include <QPointer>

UsbModel::UsbModel(QObject *parent) : QObject(parent) {}

UsbModel &UsbModel::put(Locator &locator)
{
    return *locator.put(std::make_unique<UsbModel>());
}

QCoro::Task<bool> UsbModel::loadData()
{
    // The model goes with the main page's route, maybe while the list is on its way.
    const QPointer<UsbModel> self(this);
    const auto reply = co_await NasUsb::getFileUsbInfo();
    if (!self || !reply.status())
        co_return false;
    QList<SdkFileUsbPart> parts;
    for (const SdkFileUsbChildInfo &device : reply.data().usbInfo().devices()) {
        const QString model = device.deviceInfo().model();
        // Taken by value, so that setModel() changes this copy and not the reply.
        for (SdkFileUsbPart part : device.part()) {
            part.setModel(model);
            Log::i(QStringLiteral("element.model :") + model);
            // Two drives with two partitions each, one of the four unmounted, give three entries.
            if (!part.mountPoint().isEmpty())
                parts.append(part);
        }
    }
    Log::i(QStringLiteral("usbParts :") + QString::number(parts.size()));
    usbParts.set(parts);
    co_return true;
}
