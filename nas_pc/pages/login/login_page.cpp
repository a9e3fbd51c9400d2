/*
 * Builds the sign-in page: a banner on the left, and on the right a stack whose first page holds
 * the tabbed form and the legal links. The state lives in LoginSdk, not in the widgets: a tab
 * click only writes tabIndex, and the binding to it rebuilds the panel in LoginForm::showTab. In
 * the same way showMobileVerification decides whether the stack shows the form or a new
 * LoginMobileVerificationWidget. Translated texts are set in bindTexts callbacks, while the
 * address behind a legal link is worked out at each click.
 */
#include "nas_pc/pages/login/login_page.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/language/translation_select.h"
#include "nas_core/widget/circular_percent_indicator.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/min_size.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/login/login_captcha_view.h"
#include "nas_pc/pages/login/login_form_password.h"
#include "nas_pc/pages/login/login_form_right.h"
#include "nas_pc/pages/login/login_mobile_verification_widget.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_sdk/log/log.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

// Shown in every language: the consent wording of the SMS service.
const QString kSmsConsent = QStringLiteral(
    "Message and data rates may apply. Enter your phone number to receive one-time passcode message to your phone "
    "from Quelbar company. Msg freq may vary Reply “HELP” for help, Reply “STOP” to cancel.");

// makerPage is called at the click, not when the link is made, so the address follows the language
// in force at that moment.
QPushButton *linkButton(QWidget *parent, const QString &path)
{
    auto *link = new QPushButton(parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("QPushButton{border:none;color:#6476EE;font-size:12px;padding:0;}"));
    QObject::connect(link, &QPushButton::clicked, link, [path] {
        if (!QDesktopServices::openUrl(Login::makerPage(path)))
            Log::e(QStringLiteral("Could not launch url"));
    });
    return link;
}

// The language selector stands this far from the top of the page.
constexpr int kSelectorTop = 45;

// Keeps the language selector kSelectorTop from the top and 70 from the right of the page.
class TopRightPin : public QObject
{
public:
    // The area is also the parent, so the filter lives as long as the widget it watches.
    TopRightPin(QWidget *area, QWidget *pinned)
        : QObject(area)
        , m_area(area)
        , m_pinned(pinned)
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // With an area 1080 wide and a size hint of 120, the selector goes to x = 1080 - 70 - 120
        // = 890.
        if (event->type() == QEvent::Resize)
            m_pinned->move(m_area->width() - 70 - m_pinned->sizeHint().width(), kSelectorTop);
        // False lets the area handle the resize itself.
        return false;
    }

private:
    QWidget *m_area;
    QWidget *m_pinned;
};

// A line of the banner's headline: on one line where the row has room for
// it, wrapped where it has not.
class HeadlineLine : public QLabel
{
public:
    using QLabel::QLabel;

    // A QLabel with word wrap hints at a wrapped shape; this gives the width of the whole text on
    // one line, so the layout breaks it only when short of room.
    QSize sizeHint() const override
    {
        const QMargins margins = contentsMargins();
        return {fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right(),
                fontMetrics().height() + margins.top() + margins.bottom()};
    }
};

QLabel *smallLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("font-size:12px;color:#999999;"));
    return label;
}

} // namespace

// Three tabs sit above one exchangeable panel. Of the fixed height of 360 the tabs take 48, which
// leaves 312 for the panel, as margins and spacing are 0.
LoginForm::LoginForm(LoginSdk &loginSdk, QWidget *parent)
    : QWidget(parent)
    , m_loginSdk(loginSdk)
{
    setFixedHeight(360);
    auto *tabRow = new QHBoxLayout;
    tabRow->setSpacing(0);
    // The position in m_tabs is the tab's index, which has to agree with kCodeTab, kAccountTab and
    // kQrTab.
    for (int index = 0; index < 3; ++index) {
        auto *tab = new QPushButton(this);
        tab->setObjectName(QStringLiteral("loginTab%1").arg(index));
        tab->setFlat(true);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setFixedHeight(48);
        connect(tab, &QPushButton::clicked, this, [this, index] { m_loginSdk.tabIndex.set(index); });
        tabRow->addWidget(tab, 1);
        m_tabs.append(tab);
    }
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addLayout(tabRow);

    bindTexts(this, [this] {
        m_tabs[LoginSdk::kCodeTab]->setText(t().login().verificationCodeLogin());
        m_tabs[LoginSdk::kAccountTab]->setText(t().login().accountLogin());
        m_tabs[LoginSdk::kQrTab]->setText(t().login().scanCodeLogin());
        m_tabs[LoginSdk::kQrTab]->setToolTip(t().mine().openZantrixMobileApp());
    });
    m_loginSdk.tabIndex.bind(this, [this](int index) { showTab(index); });
}

// Restyles the tabs and replaces the panel. No panel is kept for later: coming back to a tab
// builds it anew, so a return to the QR tab runs LoginFormRight's constructor and its showQrSignIn
// again.
void LoginForm::showTab(int index)
{
    for (int tab = 0; tab < m_tabs.size(); ++tab) {
        const bool selected = tab == index;
        m_tabs[tab]->setStyleSheet(selected ? QStringLiteral("QPushButton{border:none;color:#6476EE;font-size:18px;}")
                                            : QStringLiteral("QPushButton{border:none;color:black;font-size:14px;}"));
    }
    m_tabs[LoginSdk::kQrTab]->setIcon(
        assetIcon(QStringLiteral("mine/icon_help_tip"), index == LoginSdk::kQrTab ? QColor(0xFF4887F8) : QColor(0xFFA3A3A3)));
    m_tabs[LoginSdk::kQrTab]->setIconSize(QSize(16, 16));
    m_tabs[LoginSdk::kQrTab]->setLayoutDirection(Qt::RightToLeft);

    // Deleting before building makes the old panel's destructor finish first; when the QR panel is
    // left, its resetTimer call comes before the next panel's constructor.
    delete m_panel;
    // An index that is neither the code nor the QR tab falls through to the account panel.
    if (index == LoginSdk::kCodeTab)
        m_panel = new LoginCaptchaView(m_loginSdk, this);
    else if (index == LoginSdk::kQrTab)
        m_panel = new LoginFormRight(m_loginSdk, this);
    else
        m_panel = new LoginFormPassword(this);
    m_column->addWidget(m_panel, 1);
    focusFirstField(m_panel);
}

Login::Login(LoginSdk &loginSdk, QWidget *parent)
    : QWidget(parent)
    , m_loginSdk(loginSdk)
{
    auto *content = new TriangleBackground;
    // The row stands in the middle of whatever height the window gives, below
    // the language selector's line.
    auto *centre = new QVBoxLayout(content);
    // The top margin is 45 + 24 = 69, which keeps the row clear of the selector's line; the
    // selector is placed by hand, outside the layout.
    centre->setContentsMargins(60, kSelectorTop + 24, 60, 24);
    centre->addStretch(1);
    auto *row = new QHBoxLayout;
    centre->addLayout(row);
    centre->addStretch(1);
    row->addStretch();
    row->addWidget(newBanner(), 0, Qt::AlignBottom);
    row->addStretch();
    m_right = new QStackedWidget(content);
    // The form column takes index 0 and stays there; the verification view comes after it.
    m_right->addWidget(newRightColumn());
    row->addWidget(m_right, 0, Qt::AlignBottom);
    row->addStretch();

    auto *language = new TranslationSelect(content);
    language->setObjectName(QStringLiteral("languageSelect"));
    language->move(0, kSelectorTop);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new MinSize(content, 1080, 680, this));

    content->installEventFilter(new TopRightPin(content, language));

    m_loginSdk.showMobileVerification.bind(this, [this](bool verifying) {
        // A new verification starts at step one.
        while (m_right->count() > 1) {
            QWidget *old = m_right->widget(1);
            // removeWidget only takes the page out of the stack. Its deletion is put off because
            // the cancel button's own click handler may be what led here.
            m_right->removeWidget(old);
            old->deleteLater();
        }
        if (verifying)
            m_right->setCurrentIndex(m_right->addWidget(new LoginMobileVerificationWidget(m_loginSdk)));
        else
            m_right->setCurrentIndex(0);
    });
}

// The form is found even during verification, since the stack hides its page but does not delete
// it.
LoginForm *Login::form() const
{
    return findChild<LoginForm *>();
}

QUrl Login::makerPage(const QString &path)
{
    // Every locale other than en gets the CN site. The path is appended as it stands, so it must
    // bring its own leading slash, as in "/privacy.html".
    const bool english = nas::i18n::LocaleRuntime::instance().currentLocale() == nas::i18n::AppLocale::en;
    return QUrl(QString::fromLatin1(english ? NAS_PC_MAKER_SITE_INTL : NAS_PC_MAKER_SITE_CN) + path);
}

QWidget *Login::newBanner()
{
    auto *banner = new QWidget;
    auto *column = new QVBoxLayout(banner);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel *change = new HeadlineLine(banner);
    QLabel *memory = new HeadlineLine(banner);
    for (QLabel *line : {change, memory}) {
        QFont font(QStringLiteral("MyCustomFont"));
        font.setPixelSize(40);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 8);
        line->setFont(font);
        line->setTextFormat(Qt::PlainText);
        // A headline wider than the room left beside the form takes another line.
        line->setWordWrap(true);
        column->addWidget(line);
    }
    // The picture gives way when the window is short.
    auto *picture = new LoadAssetImage(QStringLiteral("login/ic_banner"), 376, 482, ImageFormat::png, {}, banner);
    picture->allowShrinking(QSize(376, 482) / 2);
    column->addWidget(picture, 1, Qt::AlignHCenter);
    bindTexts(banner, [change, memory] {
        change->setText(t().login().change());
        memory->setText(t().login().yourMemory());
    });
    return banner;
}

QWidget *Login::newRightColumn()
{
    auto *right = new QWidget;
    // Wide enough for the English code field's hint beside its code button.
    right->setFixedWidth(480);
    auto *column = new QVBoxLayout(right);
    // The margins of 20 on each side leave 440 of the 480 for the form.
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new LoginForm(m_loginSdk, right));

    auto *agreement = new QHBoxLayout;
    agreement->setSpacing(2);
    QLabel *youAgree = smallLabel(right);
    QPushButton *service = linkButton(right, QStringLiteral("/protocol.html"));
    service->setObjectName(QStringLiteral("serviceAgreement"));
    QLabel *joint = smallLabel(right);
    // A label without a buddy shows the ampersand as it is, so it needs no doubling.
    joint->setText(QStringLiteral("&"));
    QPushButton *privacy = linkButton(right, QStringLiteral("/privacy.html"));
    privacy->setObjectName(QStringLiteral("privacyPolicy"));
    agreement->addWidget(youAgree);
    agreement->addWidget(service);
    agreement->addWidget(joint);
    agreement->addWidget(privacy);
    agreement->addStretch();
    column->addLayout(agreement);

    QLabel *consent = smallLabel(right);
    consent->setWordWrap(true);
    consent->setText(kSmsConsent);
    column->addWidget(consent);

    bindTexts(right, [youAgree, service, privacy] {
        youAgree->setText(t().login().youAgree());
        service->setText(t().mine().serviceAgreement());
        privacy->setText(t().mine().privacyPolicy());
    });
    return right;
}
