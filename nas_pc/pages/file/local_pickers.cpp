#include "nas_pc/pages/file/local_pickers.h"

#include "nas_i18n/locale_runtime.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace {

// Qt's own file dialog writes its dates in the operating system's locale; this
// view of its files writes them in `locale`.
class DatesInLocale : public QIdentityProxyModel
{
public:
    DatesInLocale(const QLocale &locale, QObject *parent)
        : QIdentityProxyModel(parent)
        , m_locale(locale)
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        constexpr int kDateColumn = 3;
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (files && role == Qt::DisplayRole && index.column() == kDateColumn)
            return m_locale.toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }

private:
    const QLocale m_locale;
};

// The system's file dialog in the interface's language; what it picked, or nothing when cancelled.
QStringList runDialog(QFileDialog::FileMode mode, const QString &startIn, const QString &filter = {})
{
    QFileDialog dialog(QApplication::activeWindow(), QString(), startIn, filter);
    dialog.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    const QLocale locale = nas::i18n::toQLocale(nas::i18n::LocaleRuntime::instance().currentLocale());
    dialog.setLocale(locale);
    dialog.setProxyModel(new DatesInLocale(locale, &dialog));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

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
            const QStringList files = runDialog(QFileDialog::ExistingFiles, startFolder());
            if (!files.isEmpty())
                lastFolder() = QFileInfo(files.first()).absolutePath();
            co_return files;
        },
        .folder = []() -> QCoro::Task<std::optional<QString>> {
            const QString folder = runDialog(QFileDialog::Directory, startFolder()).value(0);
            if (folder.isEmpty())
                co_return std::nullopt;
            lastFolder() = folder;
            co_return folder;
        },
        .file = [](QString filter) -> QCoro::Task<std::optional<QString>> {
            const QString file = runDialog(QFileDialog::ExistingFile, startFolder(), filter).value(0);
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
