/*
 * Shows a QR code and keeps it in step with the state held by LoginSdk and its UserRepository. A
 * changed code address and the end of a fetch can both lead to loadPicture, which downloads the
 * image and puts it on the picture button. m_shownAddress ties these paths together: it names the
 * code on display, so that a repeated address can be skipped and a late download dropped. The veil
 * and the spinner follow the repository's flags.
 */
#include "nas_pc/pages/login/login_form_right.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/http_transport.h"
#include "nas_sdk/repository/user_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

using nas_file_manager::i18n::t;

namespace {

constexpr int kCodeSize = 160;

QLabel *lineLabel(QWidget *parent, const QString &style)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

} // namespace

LoginFormRight::LoginFormRight(LoginSdk &loginSdk, QWidget *parent)
    : QWidget(parent)
    , m_loginSdk(loginSdk)
{
    UserRepository &repository = m_loginSdk.userRepository();

    auto *headline = new QHBoxLayout;
    headline->setSpacing(0);
    QLabel *pleaseUse = lineLabel(this, QStringLiteral("font-size:14px;color:#2D2B2B;"));
    QLabel *app = lineLabel(this, QStringLiteral("font-size:14px;color:#6476EE;"));
    QLabel *qrLogin = lineLabel(this, QStringLiteral("font-size:14px;color:#2D2B2B;"));
    headline->addStretch();
    for (QLabel *part : {pleaseUse, app, qrLogin})
        headline->addWidget(part);
    headline->addStretch();

    auto *frame = new QWidget(this);
    frame->setFixedSize(kCodeSize + 20, kCodeSize + 20);
    m_picture = new QPushButton(frame);
    m_picture->setObjectName(QStringLiteral("qrPicture"));
    m_picture->setFlat(true);
    m_picture->setCursor(Qt::PointingHandCursor);
    m_picture->setGeometry(10, 10, kCodeSize, kCodeSize);
    m_picture->setIconSize(QSize(kCodeSize, kCodeSize));
    connect(m_picture, &QPushButton::clicked, this, &LoginFormRight::refreshCode);

    // Has the picture's geometry and is created after it, so it lies on top and takes the clicks
    // while visible. Its black at alpha 204 of 255 lets 20 percent of the old code show through.
    m_veil = new QPushButton(frame);
    m_veil->setObjectName(QStringLiteral("qrExpiredVeil"));
    m_veil->setCursor(Qt::PointingHandCursor);
    m_veil->setGeometry(10, 10, kCodeSize, kCodeSize);
    m_veil->setStyleSheet(QStringLiteral("QPushButton{background:rgba(0,0,0,204);color:white;border:none;font-size:14px;}"));
    m_veil->setIcon(assetIcon(QStringLiteral("login/icon_scan_refresh")));
    m_veil->setIconSize(QSize(18, 18));
    connect(m_veil, &QPushButton::clicked, this, &LoginFormRight::refreshCode);

    m_spinner = new Spinner(24, QColor(AppTheme::kPrimary), frame);
    m_spinner->move((frame->width() - m_spinner->width()) / 2, (frame->height() - m_spinner->height()) / 2);

    QLabel *hint = lineLabel(this, QStringLiteral("font-size:12px;color:#999999;"));
    hint->setAlignment(Qt::AlignCenter);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(16);
    column->addLayout(headline);
    column->addWidget(frame, 0, Qt::AlignHCenter);
    column->addWidget(hint);
    column->addStretch();

    bindTexts(this, [=, this] {
        pleaseUse->setText(t().login().pleaseUse());
        app->setText(u' ' + t().login().zantrixApp() + u' ');
        qrLogin->setText(t().login().scanCodeLogin());
        hint->setText(t().login().appFileScan());
        m_veil->setText(t().login().qrCodeInvalid());
    });
    connect(&repository, &UserRepository::qrCodeUrlChanged, this,
            [this, &repository] { loadPicture(repository.qrCodeUrl()); });
    connect(&repository, &UserRepository::qrExpiredChanged, this,
            [this, &repository] { showExpired(repository.qrExpired()); });
    // No code is given while a user is still signed in: a sign-out that is
    // still under way when the panel shows fetches it once it is done.
    connect(&repository, &UserRepository::userInfoChanged, this, [this, &repository] {
        if (!repository.isLogin() && repository.qrCodeUrl().isEmpty() && !m_loginSdk.qrCodeLoading())
            refreshCode();
    });
    showExpired(repository.qrExpired());
    showBlank();
    m_loginSdk.showQrSignIn();
    // When a fetch starts, a code already on show stays in view; only with m_shownAddress empty is
    // the picture blanked, which also wipes an earlier failure text.
    m_loginSdk.qrCodeLoading.bind(this, [this](bool fetching) {
        if (fetching && m_shownAddress.isEmpty())
            showBlank();
        else if (!fetching)
            onFetchSettled();
        updateSpinner();
    });
}

// LoginForm::showTab deletes this panel on a tab change, so resetTimer is called as the QR tab is
// left; the LoginSdk must still be alive then.
LoginFormRight::~LoginFormRight()
{
    Log::i(QStringLiteral("dispose"));
    m_loginSdk.userRepository().resetTimer();
}

void LoginFormRight::refreshCode()
{
    m_loginSdk.refreshQrCode();
}

void LoginFormRight::showExpired(bool expired)
{
    m_veil->setVisible(expired);
}

// A fetch that brought no new code leaves the last one, if there is one.
// Without one it failed, unless a sign-out is still under way.
void LoginFormRight::onFetchSettled()
{
    const UserRepository &repository = m_loginSdk.userRepository();
    const QString address = repository.qrCodeUrl();
    if (!address.isEmpty()) {
        // qrCodeUrlChanged may have begun this very load already; without the comparison the same
        // picture would be fetched twice.
        if (address != m_shownAddress)
            loadPicture(address);
    } else if (!repository.isLogin()) {
        showFailed();
    }
}

void LoginFormRight::updateSpinner()
{
    // With no code and a user still signed in, the spinner turns although nothing is loading,
    // because the userInfoChanged handler asks for a code after the sign-out.
    const bool awaitingSignOut = m_shownAddress.isEmpty() && m_loginSdk.userRepository().isLogin();
    m_spinner->setVisible(m_loginSdk.qrCodeLoading() || m_pictureLoading || awaitingSignOut);
}

void LoginFormRight::showBlank()
{
    m_picture->setIcon(QIcon());
    m_picture->setText(QString());
    m_picture->setStyleSheet(QStringLiteral("QPushButton{background:white;border:none;}"));
}

void LoginFormRight::showFailed()
{
    // Forgetting the address lets the next settled fetch load the same code again, as it no longer
    // equals m_shownAddress.
    m_shownAddress.clear();
    m_picture->setIcon(QIcon());
    m_picture->setStyleSheet(QStringLiteral("QPushButton{background:#A3A3A3;color:white;border:none;}"));
    m_picture->setText(t().mine().loadingFailed());
}

// The address is taken by value because the coroutine still needs it after the await, when the
// caller's string may be gone. An empty address just clears the picture and the loading flag.
QCoro::Task<> LoginFormRight::loadPicture(QString address)
{
    m_shownAddress = address;
    showBlank();
    m_pictureLoading = !address.isEmpty();
    updateSpinner();
    if (address.isEmpty())
        co_return;
    // The tab can be switched during the download, which deletes the panel; after the await,
    // members are reached only through self, once it is checked.
    QPointer<LoginFormRight> self(this);
    QPixmap picture;
    try {
        HttpTransport transport({});
        NasRequest request = NasRequest::get(address);
        request.options.responseType = ResponseType::bytes;
        const NasReply reply = co_await transport.send(std::move(request), QUrl(address));
        // Data that is no image leaves the pixmap null, just as an exception does, so both end in
        // showFailed below.
        picture.loadFromData(reply.body);
    } catch (const std::exception &error) {
        Log::e(QStringLiteral("二维码加载失败 ") + QString::fromUtf8(error.what()));
    }
    // A newer code may have replaced this one while it loaded.
    if (!self || self->m_shownAddress != address)
        co_return;
    // The stale-load exit above leaves the flag alone: if code A is still loading when B arrives,
    // A's reply must not stop the spinner that now turns for B.
    self->m_pictureLoading = false;
    self->updateSpinner();
    if (picture.isNull())
        self->showFailed();
    else
        self->m_picture->setIcon(QIcon(picture));
}
