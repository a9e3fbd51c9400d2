/*
 * Draws the account picture and turns a left click on it into a request for a new one. Two inputs
 * lead to a repaint: the hover flag, set by the enter and leave events, and the picked bytes
 * published by the AccountSdk. A picked picture wins over the loaded one for as long as it is set.
 */
#include "nas_pc/pages/mine/account_avatar.h"

#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/mine/account_sdk.h"
#include "nas_sdk/repository/user_repository.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr qreal kRadius = 8;

} // namespace

AccountAvatar::AccountAvatar(AccountSdk &sdk, QWidget *parent)
    : AvatarImage(kSize, kRadius, parent)
{
    setMouseTracking(true);
    m_hover.bind(this, [this](bool hovered) {
        setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    });
    sdk.pickedAvatar.bind(this, [this](const std::optional<QByteArray> &bytes) {
        // Cleared bytes and bytes that do not decode both give a null image, so drawing falls back
        // to picture().
        m_picked = bytes ? QImage::fromData(*bytes) : QImage();
        update();
    });
    const UserRepository &session = sdk.userRepository();
    // AccountSdk::changeAvatar() drops the cached copy under this same key, so the two must stay
    // equal.
    load(QUrl(session.getUserLogoUri()), userLogoCacheKey(session));
}

AccountAvatar::Source AccountAvatar::source() const
{
    if (!m_picked.isNull())
        return Source::picked;
    return picture().isNull() ? Source::placeholder : Source::device;
}

void AccountAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintAvatar(painter, rect(), kRadius, m_picked.isNull() ? picture() : m_picked);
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
    // A press keeps the mouse grabbed, so the release can arrive from outside: at x = 60 the
    // 52-wide rect refuses it.
    if (event->button() == Qt::LeftButton && m_hover.value() && rect().contains(event->position().toPoint()))
        emit changeRequested();
}
