#include "nas_pc/pages/file/file_state.h"

#include "nas_pc/pages/file/file_sdk.h"

QString orderItemText(OrderItem)
{
    return {};
}

int compareFileEntries(const SdkFileItem &, const SdkFileItem &, OrderItem, bool)
{
    return 0;
}

bool isListedFileName(const QString &, bool, bool)
{
    return true;
}

FileState::FileState(QString path, FileSdk &fileSdk, StrategyModel *strategy, UsbModel *usbModel, QObject *parent)
    : QObject(parent), path(std::move(path)), m_fileSdk(fileSdk), m_strategy(strategy), m_usbModel(usbModel)
{
}

FileState::~FileState() = default;

QCoro::Task<std::optional<std::vector<SdkFileItem>>> FileState::loadData(int)
{
    co_return std::nullopt;
}

void FileState::reloadFinished() {}
QCoro::Task<> FileState::loadAllPages() { co_return; }
bool FileState::isSelectable(const SdkFileItem &) { return false; }
void FileState::selectAll() {}
void FileState::setSelected(const SdkFileItem &, bool) {}
bool FileState::isSelected(const SdkFileItem &) const { return false; }
void FileState::unselectAll() {}
void FileState::resetExclude() {}
void FileState::close() {}
QCoro::Task<std::optional<std::vector<SdkFileItem>>> FileState::fetchPage(int) { co_return std::nullopt; }
std::vector<SdkFileItem> FileState::listedEntries(std::vector<SdkFileItem> entries) const { return entries; }
QCoro::Task<std::vector<SdkFileItem>> FileState::withUsbLabels(std::vector<SdkFileItem> entries) { co_return entries; }
void FileState::sortItems() {}
