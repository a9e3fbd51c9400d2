/*
 * Carries a file opened in the device lists to the viewer: the installed callback wraps the files
 * as PlayerItems, openPreview pushes them as route arguments, and newPreviewPage unpacks them into
 * a page.
 */
#include "nas_pc/pages/preview/preview_route.h"

#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_pc/pages/file/file_row_open.h"
#include "nas_pc/pages/preview/preview_page.h"

void openPreview(std::vector<PlayerItem> items, int index, PreviewFrom from)
{
    // Without a root navigator the request is dropped; nothing is kept for later.
    if (Navigator *navigator = Navigator::root())
        navigator->push(QString::fromLatin1(kPreviewRoute),
                        QVariant::fromValue(PreviewArguments{std::move(items), index, from}));
}

QWidget *newPreviewPage(const RouteSettings &settings)
{
    PreviewArguments arguments = settings.arguments.value<PreviewArguments>();
    return new PreviewPage(std::move(arguments.items), arguments.index, arguments.from, Locator::instance());
}

void installPreviewer()
{
    setFilePreviewer([](QList<SdkFileItem> files, int index, PreviewFrom from) {
        std::vector<PlayerItem> items(files.begin(), files.end());
        openPreview(std::move(items), index, from);
    });
}
