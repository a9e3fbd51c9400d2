#include "nas_pc/pages/file/file_sdk.h"

#include "nas_core/router/locator.h"
#include "nas_pc/pages/file/usb_model.h"

FileSdk::FileSdk(Locator &locator, QObject *parent)
    : QObject(parent), usbModel(UsbModel::put(locator)), m_locator(locator)
{
}

FileSdk::~FileSdk() = default;

FileSdk &FileSdk::put(Locator &locator)
{
    return *locator.put(std::make_unique<FileSdk>(locator));
}

QCoro::Task<> FileSdk::uploadFile(QString) { co_return; }
QCoro::Task<> FileSdk::uploadFolder(QString) { co_return; }
QCoro::Task<std::optional<DuplicateOperation>> FileSdk::duplicationCheckPass() { co_return std::nullopt; }

std::shared_ptr<FileState> FileSdk::openFolder(const QString &path)
{
    auto state = std::make_shared<FileState>(path, *this, nullptr, &usbModel);
    fileStates.update([&](auto &states) { states.insert(path, state); });
    return state;
}
