/*
 * Walks the user through confirming a new device in three pages: explanation, SMS code, success.
 * The observable step selects the page, while step2Reached and step3Reached colour the numbered
 * indicator; each advance sets the reached flag and then the step. Phone, account name, password
 * and selected device are read from LoginSdk, so they must be in place beforehand. The code is
 * proved by a login that carries it as captcha, and only its success leads to page three.
 * Cancelling sets showMobileVerification to false, upon which Login discards this widget.
 */
#include "nas_pc/pages/login/login_mobile_verification_widget.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/login/sign_in_navigation.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/repository/user_repository.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

constexpr int kWidth = 349;
const QColor kAccent(0xFF6476EE);
const QColor kPale(0xFFD8DCF8);

QLabel *titleLabel(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size:20px;font-weight:600;color:#2D2B2B;"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel *bodyLabel(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size:14px;color:#606266;"));
    label->setWordWrap(true);
    return label;
}

// One numbered circle of the indicator: filled, or only outlined.
QLabel *stepCircle(const QString &number, QWidget *parent)
{
    auto *circle = new QLabel(number, parent);
    circle->setFixedSize(28, 28);
    circle->setAlignment(Qt::AlignCenter);
    return circle;
}

// The radius of 14 is half the 28 pixels stepCircle fixes; changing one without the other spoils
// the round shape.
void paintCircle(QLabel *circle, bool reached)
{
    circle->setStyleSheet(reached ? QStringLiteral("border-radius:14px;background:#6476EE;color:white;")
                                  : QStringLiteral("border-radius:14px;border:1px solid #6476EE;color:#6476EE;"));
}

// name() yields the colour as #rrggbb, so a reached line gets "background:#6476ee;".
void paintLine(QWidget *line, bool reached)
{
    line->setStyleSheet(QStringLiteral("background:%1;").arg((reached ? kAccent : kPale).name()));
}

// Uses nothing of the widget, so it can run to its end even if the verification view goes away
// meanwhile. The answer of isHomeNas is not used here; the await only makes openHome wait for the
// call to finish.
QCoro::Task<> openHomeAfterVerification()
{
    co_await NasUser::isHomeNas();
    openHome();
}

} // namespace

LoginMobileVerificationWidget::LoginMobileVerificationWidget(LoginSdk &loginSdk, QWidget *parent)
    : QWidget(parent)
    , m_loginSdk(loginSdk)
{
    setFixedWidth(kWidth);
    m_steps = new QStackedWidget(this);
    // The order of adding must match WidgetType, whose values serve as indexes: FIRST is 0, SECOND
    // 1, THIRD 2.
    m_steps->addWidget(newFirstStep());
    m_steps->addWidget(newSecondStep());
    m_steps->addWidget(newThirdStep());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(newStepIndicator());
    column->addWidget(m_steps, 1);

    step.bind(this, [this](WidgetType current) {
        m_steps->setCurrentIndex(int(current));
        focusFirstField(m_steps->currentWidget());
        // Setting a new effect deletes the page's previous one, and the animation is the effect's
        // child, so a fade cut short goes with it.
        auto *effect = new QGraphicsOpacityEffect(m_steps->currentWidget());
        m_steps->currentWidget()->setGraphicsEffect(effect);
        auto *fade = new QPropertyAnimation(effect, "opacity", effect);
        fade->setDuration(500);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

QWidget *LoginMobileVerificationWidget::newStepIndicator()
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addStretch();
    QLabel *first = stepCircle(QStringLiteral("1"), row);
    paintCircle(first, true);
    line->addWidget(first);
    // The joint and the circle after it share one flag. The inner callback copies their pointers,
    // because it can be called after this function has returned.
    const auto addStep = [&](const QString &number, Observable<bool> &reached) {
        auto *joint = new QWidget(row);
        joint->setFixedSize(40, 2);
        QLabel *circle = stepCircle(number, row);
        line->addWidget(joint);
        line->addWidget(circle);
        reached.bind(row, [joint, circle](bool isReached) {
            paintLine(joint, isReached);
            paintCircle(circle, isReached);
        });
    };
    addStep(QStringLiteral("2"), step2Reached);
    addStep(QStringLiteral("3"), step3Reached);
    line->addStretch();
    return row;
}

QWidget *LoginMobileVerificationWidget::newFirstStep()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addWidget(titleLabel(t().login().newDeviceLoginVerifyTitle(), page));
    // As wide as the view, less the page's margins.
    auto *picture = new LoadAssetImage(QStringLiteral("login/icon_login_terminal"), kWidth, 179, ImageFormat::png, {}, page);
    // The size handed over is half the full one: 349 x 179 gives 175 x 90 after QSize's rounding.
    picture->allowShrinking(QSize(kWidth, 179) / 2);
    column->addWidget(picture);
    column->addWidget(bodyLabel(t().login().newDeviceLoginVerifyDetail(), page));
    column->addStretch();
    m_start = new MyButton(t().login().deviceStartToVerify(), [this] {
        step2Reached.set(true);
        step.set(WidgetType::SECOND);
    }, MyButton::filled(16), page);
    m_start->setObjectName(QStringLiteral("startToVerify"));
    column->addWidget(m_start);
    submitOnReturn(page, m_start);
    return page;
}

// verifyPhone is written into the text while the page is built, so it has to be set before the
// widget is created.
QWidget *LoginMobileVerificationWidget::newSecondStep()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setSpacing(16);
    column->addWidget(titleLabel(t().login().smsVerify(), page));
    column->addWidget(bodyLabel(t().login().smsVerificationCodeVerification(), page));
    column->addWidget(bodyLabel(t().login().verificationCodeSentToPhone(m_loginSdk.verifyPhone), page));

    MyTextField::Options code;
    code.maxLength = 6;
    code.hintText = t().login().pleaseEnterVerificationCode();
    code.keyName = QStringLiteral("verifyCode");
    // The field is a child of this widget and never outlives it.
    code.getVCode = [this] { return requestCode(); };
    m_code = new MyTextField(code, page);
    column->addWidget(m_code);
    column->addStretch();

    auto *buttons = new QHBoxLayout;
    m_cancel = new MyButton(t().common().cancel(), [this] {
        m_loginSdk.verifyPhone.clear();
        // Login answers this by removing the widget that owns this button; it uses deleteLater, so
        // the handler can still return.
        m_loginSdk.showMobileVerification.set(false);
    }, MyButton::outlined(kAccent, 16), page);
    m_cancel->setObjectName(QStringLiteral("cancelVerify"));
    m_ok = new MyButton(t().common().ok(), [this] {
        // Spaces alone count as no code: "  " trims to an empty string and gives the hint instead
        // of a login attempt.
        const QString entered = m_code->text().trimmed();
        if (entered.isEmpty())
            showToast(t().login().pleaseEnterVerificationCode());
        else
            confirmCode(entered);
    }, MyButton::filled(16), page);
    m_ok->setObjectName(QStringLiteral("confirmVerify"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    column->addLayout(buttons);
    submitOnReturn(page, m_ok);
    return page;
}

QWidget *LoginMobileVerificationWidget::newThirdStep()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addStretch();
    column->addWidget(new LoadAssetImage(QStringLiteral("login/icon_terminal_verification_success"), 46, 46,
                                         ImageFormat::png, {}, page),
                      0, Qt::AlignHCenter);
    column->addWidget(titleLabel(t().login().securityVerificationSuccess(), page));
    column->addStretch();
    m_loginNow = new MyButton(t().login().loginNow(), [] { openHomeAfterVerification(); }, MyButton::filled(16), page);
    m_loginNow->setObjectName(QStringLiteral("loginNow"));
    column->addWidget(m_loginNow);
    submitOnReturn(page, m_loginNow);
    return page;
}

// Backs the code request of the field: false without any request when no phone number is known,
// otherwise the outcome of getCode. No member is touched after the await.
QCoro::Task<bool> LoginMobileVerificationWidget::requestCode()
{
    if (m_loginSdk.verifyPhone.isEmpty()) {
        showToast(t().mine().phoneNumberCannotBeEmpty());
        co_return false;
    }
    const bool sent = co_await m_loginSdk.getCode(m_loginSdk.verifyPhone, m_loginSdk.selectedSn);
    co_return sent;
}

// Logs in with the SMS code as captcha and the md5sum of the stored password. The user name is
// verifyName, or verifyPhone when that is empty.
QCoro::Task<> LoginMobileVerificationWidget::confirmCode(QString code)
{
    LoginOptions options;
    options.captcha = code;
    // The account name the device list gave, not a number rebuilt from the form.
    const QString name = m_loginSdk.verifyName.isEmpty() ? m_loginSdk.verifyPhone : m_loginSdk.verifyName;
    QPointer<LoginMobileVerificationWidget> self(this);
    const auto reply = co_await m_loginSdk.userRepository().login(name, NasUser::md5sum(m_loginSdk.verifyPwd), options);
    // A failure leaves the view on the code page, so another code can be tried; the toast needs no
    // member, hence no check of self here.
    if (!reply.status()) {
        showToast(nas_core::ErrorExtension::getErrorCode(NasError::from(reply.msg()).code()));
        co_return;
    }
    // The view may have been cancelled while the login ran; then there are no steps left to
    // advance.
    if (self) {
        self->step3Reached.set(true);
        self->step.set(WidgetType::THIRD);
    }
}
