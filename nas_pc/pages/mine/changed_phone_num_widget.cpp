/*
 * Runs the change of the account's phone number from the form to the new sign-in. The phone field
 * reports region and number to a PhoneChangeSdk, the code field asks it for an SMS code, and its
 * okEnabled state colours the OK button. submit() sends number and code and, on success, opens a
 * dialog whose button runs logInAgain(). Without a LoginSdk the constructor stops early and the
 * form's members stay null.
 */
#include "nas_pc/pages/mine/changed_phone_num_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/widget/intl_phone_field.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/mine/mine_session.h"
#include "nas_pc/pages/mine/mine_widgets.h"
#include "nas_pc/pages/mine/phone_change_sdk.h"
#include "nas_sdk/database/local_storage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

using nas_file_manager::i18n::t;

ChangedPhoneNumWidget::ChangedPhoneNumWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(20);
    LoginSdk *loginSdk = LoginSdk::put(Locator::instance());
    if (!loginSdk) {
        // Without the session state no code can be asked for: say so in place of the form.
        m_error = mine_widgets::label(get999999Style(14), [] { return t().login().errorOccurred(); }, this);
        column->addWidget(m_error);
        column->addStretch(1);
        return;
    }
    // Created before the fields, because their callbacks use m_sdk; as a child of this widget it
    // goes with it.
    m_sdk = new PhoneChangeSdk(*loginSdk, this);

    column->addWidget(mine_widgets::label(get2B2929Style(14), [] { return t().mine().enterNewPhoneNumber(); }, this));

    m_phone = new CommonIntlPhoneNumWidget([this](const QString &region) { m_sdk->onRegionChanged(region); },
                                           [this](const PhoneNumber &number) { m_sdk->onNumberChanged(number); }, this);
    m_phone->setFixedWidth(mine_widgets::kFieldWidth);
    bindTexts(m_phone, [this] { m_phone->input()->setPlaceholderText(t().login().enterPhoneNumber()); });
    column->addWidget(m_phone);

    // A code request takes the number as it stands when the code is asked for.
    m_code = new MyTextField({.maxLength = kCodeLength,
                              .keyboardType = KeyboardType::phone,
                              .height = 48,
                              .getVCode = [this] { return m_sdk->requestCode(m_phone->phoneNumber().number); },
                              .onVCodeStatus = [this](VCodeStatus) { m_sdk->onCodeStatus(); }},
                             this);
    m_code->setFixedWidth(mine_widgets::kFieldWidth);
    bindTexts(m_code, [this] { m_code->setHintText(t().login().smsInput()); });
    column->addWidget(m_code);

    m_ok = mine_widgets::okButton([this] { submit(); }, this);
    // Starts from the button's current style, so that only the fill changes. The button is not
    // disabled here: just the colour and the cursor follow okEnabled.
    m_sdk->okEnabled.bind(m_ok, [this](bool enabled) {
        MyButton::Style style = m_ok->buttonStyle();
        style.backgroundColor = enabled ? MyButton::filled().backgroundColor : MyButton::filled().disabledBackgroundColor;
        m_ok->setButtonStyle(style);
        m_ok->setCursor(enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    });
    column->addWidget(m_ok);
    column->addWidget(mine_widgets::label(get999999Style(12), [] { return t().mine().mobilePhoneUsedReceiveImportant(); }, this));
    column->addStretch(1);
}

QCoro::Task<> ChangedPhoneNumWidget::submit()
{
    // The widget may be destroyed while the request is running; the guard turns null then and is
    // tested before any member is used again.
    const QPointer<ChangedPhoneNumWidget> self(this);
    QCoro::Task<bool> change = m_sdk->submit(m_phone->phoneNumber().number, m_code->text());
    const bool changed = co_await std::move(change);
    if (!changed || !self)
        co_return;
    // Neither a click on the mask nor going back closes this dialog, which leaves its button as
    // the way out.
    if (DialogHost *host = DialogHost::of(this))
        host->show(changedPhoneSuccessWidget(), {.tag = kSuccessTag, .clickMaskDismiss = false, .backDismiss = false});
}

QWidget *ChangedPhoneNumWidget::changedPhoneSuccessWidget()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("changedPhoneSuccess"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#changedPhoneSuccess{background:white;border-radius:12px;}"));
    // Without a dialog host the widget's own window gives the measure. The card's height is cut to
    // whole pixels: 720 / 3.5 = 205.7 becomes 205.
    const QWidget *window = DialogHost::of(this) ? DialogHost::of(this)->window() : this->window();
    card->setFixedSize(420, int(window->height() / 3.5));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    // Copied into the line's function, so the text can be made again without asking m_sdk.
    const QString account = m_sdk->newLoginAccount();
    const std::function<QString()> lines[] = {
        [] { return t().mine().modifyMobilePhoneNumber(); },
        [] { return t().login().phoneNumberModifiedSuccess(); },
        [account] { return t().login().newLoginAccount() + u' ' + account; },
    };
    for (const auto &line : lines) {
        QLabel *label = mine_widgets::label(get2B2929Style(14), line, card);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    MyButton::Style style = MyButton::filled(14);
    style.width = 136;
    style.height = 40;
    auto *again = new MyButton(QString(), [] { logInAgain(); }, style, card);
    again->setObjectName(QStringLiteral("logInAgain"));
    again->setFixedSize(style.width, style.height);
    bindTexts(again, [again] { again->setText(t().mine().logInAgain()); });
    column->addWidget(again, 0, Qt::AlignHCenter);
    return card;
}

// A free function, so the running coroutine holds nothing of the account page, which may go during
// the sign-out. The dialog is dismissed last, by its tag and through the application's host, since
// no widget is at hand here.
QCoro::Task<> logInAgain()
{
    co_await LocalStorage::putMap(Json::object());
    co_await signOutToLogin();
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(ChangedPhoneNumWidget::kSuccessTag);
}
