#include "nas_pc/pages/mine/account_avatar.h"

#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/mine/account_sdk.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/netutil.h"
#include "nas_sdk/repository/user_repository.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <exception>

namespace {

constexpr qreal kRadius = 8;

// The image scaled to cover a square of `size`, centred.
QImage cover(const QImage &image, int size)
{
    const QImage scaled = image.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - size) / 2, (scaled.height() - size) / 2, size, size);
}

} // namespace

AccountAvatar::AccountAvatar(AccountSdk &sdk, QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
{
    setFixedSize(kSize, kSize);
    setMouseTracking(true);
    m_hover.bind(this, [this](bool hovered) {
        setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    });
    sdk.pickedAvatar.bind(this, [this](const std::optional<QByteArray> &bytes) {
        m_picked = bytes ? QImage::fromData(*bytes) : QImage();
        update();
    });
    loadDeviceImage();
}

AccountAvatar::Source AccountAvatar::source() const
{
    if (!m_picked.isNull())
        return Source::picked;
    return m_device.isNull() ? Source::placeholder : Source::device;
}

QCoro::Task<> AccountAvatar::loadDeviceImage()
{
    const QString uri = m_sdk.userRepository().getUserLogoUri();
    if (uri.isEmpty())
        co_return;
    NasRequest request = NasRequest::get(uri);
    request.options.responseType = ResponseType::bytes;
    const QPointer<AccountAvatar> self(this);
    QImage image;
    try {
        QCoro::Task<NasReply> sending = netutil::client().send(std::move(request));
        const NasReply reply = co_await std::move(sending);
        if (reply.statusCode == 200)
            image = QImage::fromData(reply.body);
    } catch (const std::exception &error) {
        Log::i(QStringLiteral("account picture not loaded: ") + QString::fromUtf8(error.what()));
    }
    if (!self || image.isNull())
        co_return;
    m_device = image;
    update();
}

void AccountAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.setClipPath(clip);
    switch (source()) {
    case Source::picked:
        painter.drawImage(rect(), cover(m_picked, kSize));
        break;
    case Source::device:
        painter.drawImage(rect(), cover(m_device, kSize));
        break;
    case Source::placeholder:
        assetIcon(QStringLiteral("mine/icon_mine_user_avatar")).paint(&painter, rect());
        break;
    }
    if (!m_hover.value())
        return;
    painter.fillRect(rect(), QColor(255, 255, 255, 200));
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(0x2D2B2B));
    painter.drawText(rect(), Qt::AlignCenter, nas_file_manager::i18n::t().mine().modifyProfilePicture());
}

void AccountAvatar::enterEvent(QEnterEvent *)
{
    m_hover.set(true);
}

void AccountAvatar::leaveEvent(QEvent *)
{
    m_hover.set(false);
}

void AccountAvatar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_hover.value() && rect().contains(event->position().toPoint()))
        emit changeRequested();
}
