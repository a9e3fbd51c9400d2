#include "nas_core/utils/desktop_open.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/log/log.h"

#include <QDesktopServices>

namespace {

DesktopOpener &opener()
{
    static DesktopOpener current;
    return current;
}

} // namespace

void setDesktopOpener(DesktopOpener replacement)
{
    opener() = std::move(replacement);
}

bool openOnDesktop(const QUrl &address)
{
    return opener() ? opener()(address) : QDesktopServices::openUrl(address);
}

void openPageOrShowAddress(const QUrl &address, const QString &title)
{
    if (openOnDesktop(address))
        return;
    Log::e(QStringLiteral("No browser could be opened for ") + address.host());
    DialogUtil::showCommonNormalDialog(title,
                                       nas_file_manager::i18n::t().common().noBrowserOpenAddress(address.toString()));
}
