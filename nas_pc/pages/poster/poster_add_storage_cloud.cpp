#include "nas_pc/pages/poster/poster_add_storage_cloud.h"

#include "nas_cloud_drive/cloud_platform.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/utils/protocol_handler.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/cloud_login.h"
#include "nas_pc/pages/poster/poster_dialog_panel.h"
#include "nas_pc/pages/poster/poster_images.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_page.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_sdk.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_sdk/log/log.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QHideEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using nas_file_manager::i18n::t;

// The entry of a storage kind: its picture and name, outlined under the pointer.
class PosterStorageEntry : public QWidget
{
public:
    PosterStorageEntry(const QString &image, QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"storageEntry"_s);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setAttribute(Qt::WA_StyledBackground);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(12);
        row->addWidget(new LoadAssetImage(image, 40, 40, ImageFormat::png, {}, this));
        text = new QLabel(this);
        text->setTextFormat(Qt::PlainText);
        getWhiteStyle(14).applyTo(text);
        row->addWidget(text, 1);
        showHover(false);
    }

    QLabel *text;
    std::function<void()> onTap;

protected:
    void enterEvent(QEnterEvent *) override { showHover(true); }
    void leaveEvent(QEvent *) override { showHover(false); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }

private:
    void showHover(bool hovered)
    {
        const QColor border = hovered ? QColor::fromRgba(PosterStyle::kAccent) : QColor::fromRgba(PosterStyle::kDivider);
        setStyleSheet(u"#storageEntry{border:1px solid %1;border-radius:8px;background:%2;}"_s.arg(
            border.name(QColor::HexArgb), QColor::fromRgba(PosterStyle::kButton).name(QColor::HexArgb)));
    }
};

} // namespace

PosterAddStorageCloud::PosterAddStorageCloud(PosterMobileCloudSdk &sdk, ProtocolHandler *handler, QWidget *parent)
    : QWidget(parent)
    , m_sdk(&sdk)
{
    setObjectName(u"posterAddStorageCloud"_s);
    loadPosterImages();
    sdk.getUserInfo();
    sdk.clearPathMaps();
    if (handler)
        m_urlListener = connect(handler, &ProtocolHandler::urlReceived, this, &PosterAddStorageCloud::onProtocolUrlReceived);
    connect(&sdk, &PosterMobileCloudSdk::folderPickerRequested, this, &PosterAddStorageCloud::openPicker);

    auto *title = new QLabel(this);
    title->setObjectName(u"title"_s);
    getWhiteStyle(18, 500).applyTo(title);
    QAbstractButton *close = posterDialogCloseButton(this);
    connect(close, &QAbstractButton::clicked, this, [] {
        if (DialogHost *host = DialogHost::instance())
            host->dismiss(kTag, true);
    });
    auto *top = new QHBoxLayout;
    top->addWidget(title, 1);
    top->addWidget(close);

    auto *section = new QLabel(this);
    section->setObjectName(u"section"_s);
    get70FFFFFFStyle(14).applyTo(section);

    auto *entry = new PosterStorageEntry(u"poster/icon_mobile_cloud"_s, this);
    entry->onTap = [this] { addChinaMobileStorage(); };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);
    column->addLayout(top);
    column->addWidget(section);
    column->addWidget(entry);
    column->addStretch(1);

    bindTexts(this, [title, section, entry] {
        title->setText(t().cloud().addCloudStorage());
        section->setText(t().poster().cloudStorage());
        entry->text->setText(t().poster().addChinaMobileCloudStorage());
    });
}

QCoro::Task<> PosterAddStorageCloud::addChinaMobileStorage()
{
    CloudPlatform::platform = EnumCloudPlatform::mobile139;
    if (!m_sdk)
        co_return;
    if (m_sdk->isAuthorized.value()) {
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
        if (DialogHost *host = DialogHost::instance()) {
            host->dismiss(PosterMobileCloudPage::kTag);
            host->dismiss(kTag);
        }
    });
}

QFuture<DialogResult> openPosterAddStorageCloud()
{
    DialogHost *host = DialogHost::instance();
    if (!host)
        return {};
    PosterMobileCloudSdk &sdk = PosterMobileCloudSdk::put(Locator::instance());
    auto *panel = new PosterDialogPanel;
    auto *dialog = new PosterAddStorageCloud(sdk, Locator::instance().find<ProtocolHandler>(), panel);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialog);
    return host->show(panel, {.tag = PosterAddStorageCloud::kTag, .keepSingle = true});
}
