/*
 * Shows the state of one user as a chip and, on a tap, disables or re-enables that user on the
 * device. A click goes from mouseReleaseEvent() to onTap(), which either sends the change at once
 * or opens a popup that leads to the administrator password. Both ways meet in sendChange(), which
 * works on a Change copied from the chip, so it can finish after the chip is gone. On success the
 * new state comes back through setStatus(), and updateLook() redraws the chip from m_status.
 */
#include "nas_pc/pages/setting/status_widget.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/loading_overlay.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/setting/common_admin_pwd_verify_dialog.h"
#include "nas_pc/pages/setting/reply_message.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/repository/user_repository.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using nas_file_manager::i18n::t;

StatusWidget::StatusWidget(UserRepository &users, int status, QString phone, std::function<void(bool)> onChanged,
                           QWidget *parent)
    : QFrame(parent)
    , m_users(users)
    , m_status(status)
    , m_phone(std::move(phone))
    , m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("userStatus"));
    setFixedHeight(45);
    setStyleSheet(QStringLiteral("#userStatus{border:1px solid rgba(0,0,0,0.1);border-radius:4px;}"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(2);
    m_text = plainLabel(QString(), this);
    row->addWidget(m_text, 1, Qt::AlignCenter);
    m_arrow = new LoadAssetImage(QStringLiteral("mine/icon_download_app_arrow"), 10, 10, ImageFormat::png, {}, this);
    row->addWidget(m_arrow);
    // updateLook() uses the label, the layout and the arrow, so all three exist before it is
    // bound.
    bindTexts(this, [this] { updateLook(); });
}

QString StatusWidget::getAccountStatus(int status)
{
    // A code outside the three gives an empty text, and canChange() is false for it, so such a
    // chip is blank and takes no tap.
    switch (status) {
    case kToBeActivated:
        return t().mine().toBeActivated();
    case kNormal:
        return t().login().normalState();
    case kDisabled:
        return t().login().disabledState();
    default:
        return QString();
    }
}

QString StatusWidget::statusText() const
{
    return m_text->text();
}

void StatusWidget::setStatus(int status)
{
    m_status = status;
    updateLook();
}

void StatusWidget::updateLook()
{
    m_text->setText(getAccountStatus(m_status));
    setAccessibleName(m_text->text());
    (canChange() ? get2B2929Style(12) : getC7C6C6Style(12)).applyTo(m_text);
    // As wide as the longest state of the language, so that the chips of all rows line up.
    const QFontMetrics metrics(m_text->font());
    int widest = 0;
    for (const int status : {kToBeActivated, kNormal, kDisabled})
        widest = std::max(widest, metrics.horizontalAdvance(getAccountStatus(status)));
    const QMargins margins = layout()->contentsMargins();
    // With a widest text of 100 the chip is 6 + 100 + 2 + 10 + 6 + 6 = 130 wide; with 60 the sum
    // is 90 and the minimum of 110 wins. The arrow counts even while hidden, or inactive chips
    // would be narrower than the others.
    setFixedWidth(std::max(kMinimumWidth, margins.left() + widest + layout()->spacing() + m_arrow->width() +
                                              margins.right() + kTextSlack));
    m_arrow->setVisible(canChange());
    setCursor(canChange() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

void StatusWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the chip before the release changes nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && canChange())
        onTap();
}

QCoro::Task<> StatusWidget::onTap()
{
    // The row can be rebuilt while the sign-in kind is asked for, so members are read again only
    // after self is checked.
    QPointer<StatusWidget> self(this);
    const bool byPhoneCode = co_await m_users.isCaptchaLogin();
    if (!self)
        co_return;
    if (byPhoneCode) {
        // No password dialog is open on this path to show a refusal, so it goes to a toast.
        if (const std::optional<QString> refusal = co_await sendChange(requestedChange(), QString()))
            showToast(*refusal);
        co_return;
    }
    if (DialogHost *host = DialogHost::instance())
        host->showAttached(this, showChildWidget(), {.tag = kPopupTag});
}

QWidget *StatusWidget::showChildWidget()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("userStatusOption"));
    box->setStyleSheet(QStringLiteral("#userStatusOption{background:white;border:1px solid #EEEEEE;border-radius:4px;}"));
    auto *shadow = new QGraphicsDropShadowEffect(box);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 30));
    box->setGraphicsEffect(shadow);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(4, 4, 4, 4);
    auto *option = new QPushButton(m_status == kNormal ? t().mine().forbidden() : t().mine().normal(), box);
    option->setFlat(true);
    option->setCursor(Qt::PointingHandCursor);
    option->setFixedSize(100, 36);
    column->addWidget(option);
    // The request is copied when the popup is built, and each password attempt sends its own copy,
    // so a retry needs nothing from the chip.
    connect(option, &QPushButton::clicked, box, [change = requestedChange()] {
        dismissDialog(kPopupTag);
        askAdminPassword([change](QString password) { return sendChange(change, std::move(password)); });
    });
    return box;
}

StatusWidget::Change StatusWidget::requestedChange()
{
    // Whatever is not kNormal asks for re-enabling, so canChange() has to be tested before, as
    // mouseReleaseEvent() does.
    return {m_phone, m_status == kNormal, m_onChanged, this};
}

// The parameters are values because they must live in the coroutine across the wait. The result is
// empty on success and also after a failure that is not about the password; that one is toasted
// here.
QCoro::Task<std::optional<QString>> StatusWidget::sendChange(Change change, QString password)
{
    showLoadingOverlay();
    const QString digest = adminPasswordDigest(password);
    QCoro::Task<NasUser::Plain> request =
        change.disabling ? NasUser::forbidUser(change.phone, digest) : NasUser::deForbidUser(change.phone, digest);
    const NasUser::Plain reply = co_await std::move(request);
    // A refused password is said in the password dialog, which stays open.
    const std::optional<QString> refusal = adminPasswordRefusal(reply);
    if (!reply.status()) {
        if (!refusal)
            showToast(replyFailureMessage(reply));
    } else {
        // The chip may be gone by now; the callback below runs all the same.
        if (change.chip)
            change.chip->setStatus(change.disabling ? kDisabled : kNormal);
        if (change.disabling)
            DialogUtil::showCommonNormalDialog(t().mine().accountDisabledSuccess(),
                                               t().mine().accountDisabledCannotBeUsed(change.phone));
        if (change.onChanged)
            change.onChanged(change.disabling);
    }
    closeLoadingOverlay();
    co_return refusal;
}
