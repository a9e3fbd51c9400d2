#include "nas_core/utils/desktop_open.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/log/log.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace {

DesktopOpener &opener()
{
    static DesktopOpener current;
    return current;
}

QString &openerProgram()
{
    static QString program;
    return program;
}

// The desktop's opener; empty on a platform with no desktop or without xdg-open.
QString desktopOpenerProgram()
{
    if (!openerProgram().isEmpty())
        return openerProgram();
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen" || platform == u"minimal")
        return {};
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

// Runs the desktop's opener on `address` and watches it: `failed` runs when it
// cannot start or ends with an error. Without one, Qt's own way is taken,
// which only knows whether a program started.
void runDesktopOpener(const QUrl &address, const std::function<void()> &failed)
{
    const QString program = desktopOpenerProgram();
    if (program.isEmpty()) {
        if (!QDesktopServices::openUrl(address))
            failed();
        return;
    }
    // Owned by the application, not the caller: a browser that the opener
    // runs in its place outlives any page.
    auto *process = new QProcess(QCoreApplication::instance());
    // Its messages may quote the address, which may carry a token.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        Log::e(QStringLiteral("The desktop's opener could not be started"));
        failed();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0) {
                             Log::e(QStringLiteral("The desktop's opener found nothing to open with (exit %1)")
                                        .arg(exitCode));
                             failed();
                         }
                         process->deleteLater();
                     });
    process->start(program, {address.toString(QUrl::FullyEncoded)});
}

} // namespace

void setDesktopOpener(DesktopOpener replacement)
{
    opener() = std::move(replacement);
}

void setDesktopOpenerProgram(const QString &program)
{
    openerProgram() = program;
}

void openOnDesktop(const QUrl &address, const QObject *context, std::function<void()> failed)
{
    const auto whileAlive = [context = QPointer<const QObject>(context), failed = std::move(failed)] {
        if (context)
            failed();
    };
    if (opener()) {
        if (!opener()(address))
            whileAlive();
        return;
    }
    runDesktopOpener(address, whileAlive);
}

void openPageOrShowAddress(const QUrl &address, const QString &title)
{
    openOnDesktop(address, QCoreApplication::instance(), [address, title] {
        Log::e(QStringLiteral("No browser could be opened for ") + address.host());
        DialogUtil::showCommonNormalDialog(
            title, nas_file_manager::i18n::t().common().noBrowserOpenAddress(address.toString()));
    });
}
