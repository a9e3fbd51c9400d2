#include "nas_pc/pages/file/usb_model.h"

#include "nas_core/router/locator.h"

UsbModel::UsbModel(QObject *parent) : QObject(parent) {}

UsbModel &UsbModel::put(Locator &locator)
{
    return *locator.put(std::make_unique<UsbModel>());
}

QCoro::Task<bool> UsbModel::loadData()
{
    co_return false;
}
