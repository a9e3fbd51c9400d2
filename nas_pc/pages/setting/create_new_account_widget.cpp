/*
 * Builds a form for a new user, sends it to the device and then shows a card with the new login.
 * OK starts create(), which checks the fields, waits for the device, refreshes the shared user
 * list, opens the success card and closes the form by its tag. The form may be closed while the
 * device answers, so everything needed after the wait is copied first. The success card and the
 * clipboard text are made by static functions that get their values as arguments, so they do not
 * depend on the form.
 */
#include "nas_pc/pages/setting/create_new_account_widget.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/phone_numbers.h"
#include "nas_core/utils/regexp_util.h"
#include "nas_core/widget/above_tool_tip.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/intl_phone_field.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_pc/pages/setting/dialog_parts.h"
#include "nas_pc/pages/setting/reply_message.h"
#include "nas_pc/util/string_md5.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

// One limit for the remark and for both password fields. The two password fields must share it, or
// a long password could not be repeated in full.
constexpr int kMaxLength = 16;
// The note on the number of accounts, shown above its help icon.
constexpr int kHelpTipWidth = 300;

void closeDialog(const QString &tag)
{
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(tag);
}

// create() passes false when it has no strategy, so the international page is the fallback.
QString downloadPage(bool countryCN)
{
    return QString::fromUtf8(countryCN ? NAS_PC_APP_DOWNLOAD_PAGE_CN : NAS_PC_APP_DOWNLOAD_PAGE_INTL);
}

} // namespace

// The dialog keeps a reference to users and a plain pointer to strategy and owns neither, so both
// must outlive it. A null strategy is allowed and is tested before use.
CreateNewAccountWidget::CreateNewAccountWidget(UserRepository &users, const StrategyModel *strategy, QWidget *parent)
    : QFrame(parent)
    , m_users(users)
    , m_strategy(strategy)
{
    setObjectName(QStringLiteral("createNewAccount"));
    setFixedWidth(380);
    // The selector names this frame's object name, so the white rounded background does not spread
    // to the child widgets. Change the two together.
    setStyleSheet(QStringLiteral("#createNewAccount{background:white;border-radius:4px;}"));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(14);

    auto *titleRow = new QHBoxLayout;
    auto *title = plainLabel(QString(), content);
    getBlackStyle(16, 500).applyTo(title);
    titleRow->addWidget(title);
    m_help = new LoadAssetImage(QStringLiteral("mine/icon_help_tip"), 14, 14, ImageFormat::png, {}, content);
    titleRow->addWidget(m_help);
    new AboveToolTip(m_help, [](int) { return kHelpTipWidth; });
    titleRow->addStretch();
    titleRow->addWidget(newCloseIcon(content, 16, [] { closeDialog(kTag); }));
    column->addLayout(titleRow);

    // Both change callbacks are empty because the number is read from the field only when OK is
    // pressed.
    m_phone = new CommonIntlPhoneNumWidget([](QString) {}, [](PhoneNumber) {}, content);
    column->addWidget(m_phone);
    m_remark = new MyTextField({.maxLength = kMaxLength, .keyName = QStringLiteral("remark")}, content);
    column->addWidget(m_remark);
    m_password = new MyTextField({.maxLength = kMaxLength, .isPassword = true, .keyName = QStringLiteral("password")},
                                 content);
    column->addWidget(m_password);
    m_confirmation = new MyTextField(
        {.maxLength = kMaxLength, .isPassword = true, .keyName = QStringLiteral("confirmation")}, content);
    column->addWidget(m_confirmation);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    // The style is a local copy, so setting its height affects this dialog's button only. Both
    // buttons get the same height and the same stretch, which makes them equally wide.
    MyButton::Style outlined = MyButton::outlined(QColor(0x99, 0x99, 0x99));
    outlined.height = 40;
    MyButton::Style filled = MyButton::filled();
    filled.height = 40;
    auto *cancel = new MyButton(QString(), [] { closeDialog(kTag); }, outlined, content);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without an
    // owner. Nothing therefore stops it when the dialog goes away, and create() has to allow for
    // that itself.
    m_ok = new MyButton(QString(), [this] { create(); }, filled, content);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(m_ok, 1);
    column->addLayout(buttons);
    submitOnReturn(this, m_ok);

    setScrollingContent(this, content);
    // A scroll area limits its own size hint, so the card takes its minimum height from the form
    // instead. The hint must be read after the rows have been added to the column.
    setMinimumHeight(content->sizeHint().height());

    // The title, hints and button labels are set here rather than where the widgets are made, so
    // that a change of language also reaches an open dialog. The local widget pointers are
    // captured by value, since the constructor's variables are gone by then.
    bindTexts(this, [=, this] {
        title->setText(t().mine().createNewAccount());
        m_help->setToolTip(t().mine().deviceDoesNotLimitNumberOfAccounts());
        m_phone->input()->setPlaceholderText(t().login().enterPhoneNumber());
        m_remark->setHintText(t().mine().enterRemark());
        m_password->setHintText(t().login().password());
        m_confirmation->setHintText(t().mine().confirmPassword());
        cancel->setText(t().common().cancel());
        m_ok->setText(t().common().ok());
    });
}

// The dialog is created only when there is a host to hand it to; without one the call does
// nothing.
void CreateNewAccountWidget::show(UserRepository &users, const StrategyModel *strategy)
{
    if (DialogHost *host = DialogHost::instance())
        host->show(new CreateNewAccountWidget(users, strategy), {.tag = kTag});
}

// Checks the phone number first, then the form of both passwords, then whether they are equal. The
// first failure ends the check, and the || keeps the confirmation from being examined once the
// password itself has failed.
bool CreateNewAccountWidget::formIsValid() const
{
    const PhoneNumber phone = m_phone->phoneNumber();
    if (!phoneCheck(phone.number, phone.countryISOCode))
        return false;
    if (!RegexpUtil::passWordCheck(m_password->text()) || !RegexpUtil::passWordCheck(m_confirmation->text()))
        return false;
    // Reached only when both entries are acceptable passwords on their own, so this message is
    // about a difference between them and nothing else.
    if (m_password->text() != m_confirmation->text()) {
        showToast(t().mine().passwordEnteredDoNotMatch());
        return false;
    }
    return true;
}

QCoro::Task<> CreateNewAccountWidget::create()
{
    // A second OK while the device is answering would send the account twice.
    if (m_creating || !formIsValid())
        co_return;
    m_creating = true;
    // Becomes null if the dialog is destroyed during a co_await. After the first wait, members may
    // be reached only through it; the locals below live in the coroutine's own frame and stay
    // valid.
    QPointer<CreateNewAccountWidget> self(this);
    // Taken out of the member now, because the list is refreshed after the wait, when this may no
    // longer exist.
    UserRepository &users = m_users;
    const PhoneNumber phone = m_phone->phoneNumber();
    const QString password = m_password->text();
    const bool countryCN = m_strategy && m_strategy->isCountryCN();
    // The device receives the MD5 of the password. The typed text stays in the local variable
    // because the success card has to show it and could not get it back from the hash.
    const SdkResponse<SdkUserAdd> reply =
        co_await NasUser::addUser(phone.completeNumber(), Md5Extension::generateMD5(password), m_remark->text());
    if (self)
        self->m_creating = false;
    // A refusal leaves the form open with its entries, so the user can correct them and press OK
    // again.
    if (!reply.status()) {
        showToast(replyFailureMessage(reply));
        co_return;
    }
    // The new user is listed before the success view shows.
    co_await users.getUserList();
    // The card is opened even if the user has closed the form meanwhile, as the account now exists
    // and this is where its password is shown. It gets the bare number, while the device was sent
    // completeNumber(). Closing the form goes by tag and so needs no living dialog object.
    if (DialogHost *host = DialogHost::instance())
        host->show(successCreateAccountWidget(phone.number, password, countryCN));
    closeDialog(kTag);
}

// Gives three lines: the activation sentence ending in the phone number, the labelled password,
// and the download sentence with the link and the app's name filled in. The wording follows the
// language in use at the time of the call.
QString CreateNewAccountWidget::invitationText(const QString &phone, const QString &password, bool countryCN)
{
    return t().mine().accountBeenActivated() + phone + u'\n' + nas::i18n::labelled(t().login().password(), password) + u'\n' +
           t().mine().clickDownloadApp({.link = downloadPage(countryCN), .appName = t().channel().pomSek()});
}

// Returns a card without a parent, so the caller has to pass it on, as create() does with the
// dialog host. Its texts are read once while it is built and are not bound to later language
// changes.
QWidget *CreateNewAccountWidget::successCreateAccountWidget(const QString &phone, const QString &password,
                                                            bool countryCN)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("accountCreated"));
    card->setFixedSize(443, 400);
    card->setStyleSheet(QStringLiteral("#accountCreated{background:white;border-radius:12px;}"
                                       "#accountBox{background:#EEF4FF;border-radius:4px;}"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 14, 20, 24);
    column->setSpacing(12);
    column->addWidget(newCloseIcon(card, 22, [] { closeDialog({}); }), 0, Qt::AlignRight);
    column->addWidget(new LoadAssetImage(QStringLiteral("mine/icon_create_account_success"), 46, 46,
                                         ImageFormat::png, {}, card),
                      0, Qt::AlignHCenter);
    auto *title = plainLabel(t().mine().normalAccountCreatedSuccess(), card);
    getBlackStyle(19, 500).applyTo(title);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto *note = plainLabel(t().mine().accountCreated(), card);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    get999999Style(13).applyTo(note);
    column->addWidget(note);

    auto *box = new QFrame(card);
    box->setObjectName(QStringLiteral("accountBox"));
    box->setFixedSize(301, 94);
    auto *boxColumn = new QVBoxLayout(box);
    // Phone number and password share one label, with a blank line between them, so that a single
    // drag of the mouse can select both.
    auto *account = plainLabel(nas::i18n::labelled(t().login().phoneNumber(), phone) + QStringLiteral("\n\n") +
                                   nas::i18n::labelled(t().login().password(), password),
                               box);
    account->setObjectName(QStringLiteral("accountText"));
    get2B2929Style(14, 700).applyTo(account);
    account->setTextInteractionFlags(Qt::TextSelectableByMouse);
    boxColumn->addWidget(account, 0, Qt::AlignCenter);
    column->addWidget(box, 0, Qt::AlignHCenter);

    auto *copy = new QToolButton(card);
    copy->setObjectName(QStringLiteral("copyAccount"));
    copy->setText(t().mine().oneClickCopeAccount());
    copy->setCursor(Qt::PointingHandCursor);
    copy->setAutoRaise(true);
    get4887f8Style(19, 700).applyTo(copy);
    copy->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;color:#4887F8;}"));
    // Copying is the user's choice: nothing reaches the clipboard without this tap.
    QObject::connect(copy, &QToolButton::clicked, card, [phone, password, countryCN] {
        // The text is put together at the click from values captured by copy, so it uses the
        // language of that moment and works after the form has gone.
        QGuiApplication::clipboard()->setText(invitationText(phone, password, countryCN));
        showToast(t().file().copySuccess());
    });
    column->addWidget(copy, 0, Qt::AlignHCenter);
    column->addStretch();
    return card;
}
