#include "nas_pc/pages/file/local_pickers.h"

#include <QApplication>
#include <QFileDialog>

namespace {

LocalPickers systemPickers()
{
    return {
        .files = []() -> QCoro::Task<QStringList> {
            co_return QFileDialog::getOpenFileNames(QApplication::activeWindow());
        },
        .folder = []() -> QCoro::Task<std::optional<QString>> {
            const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow());
            if (folder.isEmpty())
                co_return std::nullopt;
            co_return folder;
        },
    };
}

} // namespace

LocalPickers &LocalPickers::instance()
{
    static LocalPickers pickers = systemPickers();
    return pickers;
}

void LocalPickers::replace(LocalPickers pickers)
{
    instance() = std::move(pickers);
}
