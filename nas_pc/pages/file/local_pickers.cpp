#include "nas_pc/pages/file/local_pickers.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The folder of the last pick, where the next picker opens while it is there;
// else the user's home, as desktop file dialogs do, not the client's working
// folder (the program's own folder when started from its shortcut).
QString &lastFolder()
{
    static QString folder;
    return folder;
}

QString startFolder()
{
    const QString &last = lastFolder();
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

LocalPickers systemPickers()
{
    return {
        .files = []() -> QCoro::Task<QStringList> {
            const QStringList files = QFileDialog::getOpenFileNames(QApplication::activeWindow(), QString(), startFolder());
            if (!files.isEmpty())
                lastFolder() = QFileInfo(files.first()).absolutePath();
            co_return files;
        },
        .folder = []() -> QCoro::Task<std::optional<QString>> {
            const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), QString(), startFolder());
            if (folder.isEmpty())
                co_return std::nullopt;
            lastFolder() = folder;
            co_return folder;
        },
        .file = [](QString filter) -> QCoro::Task<std::optional<QString>> {
            const QString file = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), startFolder(), filter);
            if (file.isEmpty())
                co_return std::nullopt;
            lastFolder() = QFileInfo(file).absolutePath();
            co_return file;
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
