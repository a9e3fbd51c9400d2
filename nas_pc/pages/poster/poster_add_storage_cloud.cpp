/*
 * Leads from a single entry to the cloud folder picker by one of two routes. An authorised drive
 * opens the picker directly; otherwise a login starts, and its return URL must pass the login
 * guard before the drive is bound. The controller can also ask for the picker through its signal,
 * which ends in the same openPicker. Once the picker reports an added source, both dialogs are
 * dismissed.
 */
#include "nas_pc/pages/poster/poster_add_storage_cloud.h"

#include "nas_cloud_drive/cloud_platform.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/utils/protocol_handler.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/cloud_login.h"
#include "nas_pc/pages/poster/poster_dialog_panel.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_page.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_sdk.h"
#include "nas_sdk/log/log.h"

#include <QHideEvent>

using namespace Qt::StringLiterals;

using nas_file_manager::i18n::t;

PosterAddStorageCloud::PosterAddStorageCloud(PosterMobileCloudSdk &sdk, ProtocolHandler *handler, QWidget *parent)
    : PosterDialogPanel(kTag, parent)
    , m_sdk(&sdk)
{
    sdk.getUserInfo();
    sdk.clearPathMaps();
    // Without a handler the connection stays empty, and disconnecting it in hideEvent does
    // nothing.
    if (handler)
        m_urlListener = connect(handler, &ProtocolHandler::urlReceived, this, &PosterAddStorageCloud::onProtocolUrlReceived);
    connect(&sdk, &PosterMobileCloudSdk::folderPickerRequested, this, &PosterAddStorageCloud::openPicker);
    connect(this, &PosterDialogPanel::closeTapped, this, [this] { closeWith(true); });

    auto *section = posterPanelSection(this);
    auto *entry = new PosterSourceEntry(u"poster/icon_mobile_cloud"_s, this);
    connect(entry, &HoverTile::clicked, this, [this] { addChinaMobileStorage(); });
    column()->addWidget(section);
    column()->addWidget(entry);
    column()->addStretch(1);

    bindTexts(this, [this, section, entry] {
        title()->setText(t().cloud().addCloudStorage());
        section->setText(t().poster().cloudStorage());
        entry->text()->setText(t().poster().addChinaMobileCloudStorage());
    });
}

QCoro::Task<> PosterAddStorageCloud::addChinaMobileStorage()
{
    // Set before the branch, so the shared platform choice holds for the picker and for the login
    // alike.
    CloudPlatform::platform = EnumCloudPlatform::mobile139;
    if (!m_sdk)
        co_return;
    if (m_sdk->isAuthorized.value()) {
        // Cleared again although the constructor did so, because the picker can be opened more
        // than once from the same dialog.
        m_sdk->clearPathMaps();
        openPicker();
        co_return;
    }
    co_await m_sdk->reauthorizeLogin();
}

void PosterAddStorageCloud::onProtocolUrlReceived(const QUrl &url)
{
    if (!m_sdk)
        return;
    // Only the return of a login this client started binds; the URL may
    // carry a token, so only its host is named.
    if (!CloudLoginGuard::instance().take(PosterMobileCloudSdk::kPanType, url)) {
        Log::i(u"A login callback that the poster wall did not ask for was ignored (host "_s + url.host() + u')');
        return;
    }
    showPosterLoading();
    m_sdk->panInit();
}

// The listener is connected in the constructor alone, so after a real hide a later show of the
// same object would not hear login URLs. Keeping it through a minimise lets a login finished in
// the browser still arrive.
void PosterAddStorageCloud::hideEvent(QHideEvent *event)
{
    // A minimised window hides it too, but the dialog is still open then.
    if (!event->spontaneous())
        disconnect(m_urlListener);
    QWidget::hideEvent(event);
}

void PosterAddStorageCloud::openPicker()
{
    PosterMobileCloudPage *picker = openPosterMobileCloudPage();
    if (!picker)
        return;
    // Going back twice: the picker, then this dialog under it.
    connect(picker, &PosterMobileCloudPage::sourceAdded, this, [] {
        // The host is looked up when the signal arrives. No result is passed to dismiss, unlike
        // the close icon's path, which hands over true.
        if (DialogHost *host = DialogHost::instance()) {
            host->dismiss(PosterMobileCloudPage::kTag);
            host->dismiss(kTag);
        }
    });
}

QFuture<DialogResult> openPosterAddStorageCloud()
{
    DialogHost *host = DialogHost::instance();
    // With no host the caller gets a default-made future, which counts as cancelled and holds no
    // result to read.
    if (!host)
        return {};
    PosterMobileCloudSdk &sdk = PosterMobileCloudSdk::put(Locator::instance());
    auto *dialog = new PosterAddStorageCloud(sdk, Locator::instance().find<ProtocolHandler>());
    return host->show(dialog, {.tag = PosterAddStorageCloud::kTag, .keepSingle = true});
}
