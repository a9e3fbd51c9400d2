/*
 * Shows the device list and turns a card's button into a sign-in, a password reset or an account
 * switch. The view model's devices and loading state and the language binding all lead to rebuild,
 * which throws the body's widgets away and builds a notice, one centred card or a grid. The text
 * map given to the constructor fills the view model's fields and starts the first load. Its `from`
 * value then picks the button label, the action and the way the page is left. Loading, signing in
 * and switching are handed to the view model.
 */
#include "nas_pc/pages/login/nas_list_page.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/navigator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/regexp_util.h"
#include "nas_core/utils/sp_util.h"
#include "nas_core/widget/card_shadow.h"
#include "nas_core/widget/circular_percent_indicator.h"
#include "nas_core/widget/grouped_grid_layout.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_pc/pages/login/dialog_reset_pwd_widget.h"
#include "nas_pc/pages/login/login_dialog_card.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/login/nas_list_view_model.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

const QString kAdminPhoneDialog = QStringLiteral("adminPhoneDialog");
const QColor kOnline(0xFF43CF7C);
const QColor kOffline(0xFF919090);

QLabel *cardLine(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(FixAutoLines::fixAutoLines(text), parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-size:14px;color:#606266;"));
    return label;
}

QToolButton *iconButton(const QString &name, const QString &objectName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(assetIcon(name));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Fades `area` out at its top and bottom edges, fully shown from 8 % to 92 % of its height.
void fadeAtTopAndBottom(QWidget *area)
{
    // In ObjectMode the coordinates run from 0 to 1 over the area, so the stops follow its size:
    // at a height of 600 px each fade takes 48 px (0.08 × 600). Only the alpha of the colours
    // counts in an opacity mask, hence black for the part that is shown.
    QLinearGradient mask(0, 0, 0, 1);
    mask.setCoordinateMode(QGradient::ObjectMode);
    mask.setColorAt(0, Qt::transparent);
    mask.setColorAt(0.08, Qt::black);
    mask.setColorAt(0.92, Qt::black);
    mask.setColorAt(1, Qt::transparent);
    auto *fade = new QGraphicsOpacityEffect(area);
    fade->setOpacityMask(mask);
    // The widget owns the effect from here on; rebuild gets it back through graphicsEffect() to
    // switch it on and off.
    area->setGraphicsEffect(fade);
}

} // namespace

// The result has no parent, so the caller has to place it in a layout or own it.
QWidget *getImgDevices(const QString &model)
{
    QString picture;
    bool cover = false;
    // K7 and K6 match anywhere in the name, the other two names only as a whole. "K6 Max" would
    // give the K6 picture, while "Orvin 1 Plus" would give the empty box; for the same reason
    // "Orvin 1 PRO" is not caught by the "Orvin 1" branch.
    if (model.contains(u"K7"))
        picture = QStringLiteral("login/launch_flash_device");
    else if (model.contains(u"K6"))
        picture = QStringLiteral("login/ic_k6_devices");
    else if (model == u"Orvin 1")
        picture = QStringLiteral("pomsek/icon_orvin_1"), cover = true;
    else if (model == u"Orvin 1 PRO")
        picture = QStringLiteral("pomsek/icon_orvin_1_pro"), cover = true;
    // The box takes the room of a picture, so that the lines below it start at the same height on
    // each card.
    if (picture.isEmpty()) {
        auto *box = new QWidget;
        box->setFixedSize(100, 100);
        return box;
    }
    auto *image = new LoadAssetImage(picture, 100, 100);
    image->setObjectName(cover ? QStringLiteral("coverPicture") : QStringLiteral("devicePicture"));
    image->setAccessibleName(picture);
    return image;
}

// The texts and colours are fixed here and the card follows no observable. A new state or language
// therefore needs a new card, which is what NasListPage::rebuild makes.
NasDeviceCard::NasDeviceCard(const SdkNasListSvr &device, const QString &statusText, const QString &buttonText,
                             std::function<void()> onAction, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("nasDeviceCard"));
    setFixedSize(380, 340);
    setStyleSheet(QStringLiteral("#nasDeviceCard{background:white;border-radius:20px;}"));
    addCardShadow(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(8);
    column->addWidget(getImgDevices(device.nasModel()), 0, Qt::AlignHCenter);

    auto *modelLine = new QHBoxLayout;
    QLabel *model = plainLabel(nas::i18n::joinWords({t().login().equipmentType(), device.nasModel()}), this);
    model->setStyleSheet(QStringLiteral("font-size:16px;color:#2D2B2B;"));
    // One colour serves both the dot and the status text, so that the two cannot disagree.
    const QColor statusColor = device.hasOnline() ? kOnline : kOffline;
    auto *dot = new LoadAssetImage(QStringLiteral("login/ic_nas_online"), 16, 16, ImageFormat::png, statusColor, this);
    QLabel *status = plainLabel(statusText, this);
    status->setObjectName(QStringLiteral("deviceStatus"));
    status->setStyleSheet(QStringLiteral("font-weight:700;color:%1;").arg(statusColor.name()));
    modelLine->addWidget(model, 1);
    modelLine->addWidget(dot);
    modelLine->addWidget(status);
    column->addLayout(modelLine);

    column->addWidget(cardLine(nas::i18n::labelled(t().login().snCode(), device.sn()), this));
    column->addWidget(cardLine(nas::i18n::labelled(t().mine().account(), device.phoneName()), this));
    column->addWidget(cardLine(nas::i18n::labelled(t().mine().registrationTime(), device.createTime()), this));
    column->addStretch();
    if (!onAction) {
        // A state in the place of the button: the same height, nothing to press.
        m_badge = plainLabel(buttonText, this);
        m_badge->setObjectName(QStringLiteral("deviceState"));
        m_badge->setStyleSheet(QStringLiteral("#deviceState{font-size:14px;font-weight:700;color:%1;"
                                              "background:rgba(67,207,124,0.12);border:1px solid rgba(67,207,124,0.4);"
                                              "border-radius:13px;padding:5px 18px;}")
                                   .arg(kOnline.name()));
        // Margins of 11 px above and below bring a badge 28 px high to the 50 px of the button (11
        // + 28 + 11). Change them together with the button's fixed height.
        auto *foot = new QHBoxLayout;
        foot->setContentsMargins(0, 11, 0, 11);
        foot->addWidget(m_badge, 0, Qt::AlignCenter);
        column->addLayout(foot);
        return;
    }
    // Moved only now, because the test above still needed the function.
    m_action = new MyButton(buttonText, std::move(onAction), MyButton::filled(16), this);
    m_action->setObjectName(QStringLiteral("deviceAction"));
    m_action->setFixedHeight(50);
    column->addWidget(m_action);
}

NasListPage::NasListPage(NasListViewModel &viewModel, const QVariant &arguments, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    auto *background = new TriangleBackground(this);
    auto *column = new QVBoxLayout(background);
    column->setContentsMargins(40, 30, 40, 30);

    auto *header = new QHBoxLayout;
    // Empty for now: the bindTexts callback below sets the title, along with rebuilding the cards,
    // whose texts are fixed when they are made.
    QLabel *title = plainLabel(QString(), background);
    title->setObjectName(QStringLiteral("deviceListTitle"));
    // Bold rather than semi-bold: the Chinese face has no semi-bold and would show regular.
    title->setStyleSheet(QStringLiteral("font-size:24px;font-weight:700;color:#2D2B2B;"));
    header->addWidget(title, 1);
    // Index 0 is the refresh button and index 1 the spinner, by the order in which they are added;
    // the loading binding below relies on it. While the spinner is on show the button cannot be
    // clicked, so no second load starts from here.
    m_refresh = new QStackedWidget(background);
    m_refresh->setFixedSize(24, 24);
    QToolButton *refresh = iconButton(QStringLiteral("login/ic_nas_list_refresh"), QStringLiteral("refreshDevices"), m_refresh);
    connect(refresh, &QToolButton::clicked, this, [this] { m_viewModel.loadData(); });
    m_refresh->addWidget(refresh);
    m_refresh->addWidget(new Spinner(18, QColor(0xFF6476EE), m_refresh));
    header->addWidget(m_refresh);
    QToolButton *closeButton = iconButton(QStringLiteral("login/ic_nas_list_close"), QStringLiteral("closeDevices"), background);
    connect(closeButton, &QToolButton::clicked, this, &NasListPage::close);
    header->addWidget(closeButton);
    column->addLayout(header);

    m_scroll = new QScrollArea(background);
    QScrollArea *scroll = m_scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page's background shows through the list.
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("deviceListBody"));
    m_body->setAutoFillBackground(false);
    m_body->setStyleSheet(QStringLiteral("#deviceListBody{background:transparent;}"));
    scroll->setWidget(m_body);
    fadeAtTopAndBottom(scroll);
    column->addWidget(scroll, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(background);

    // rebuild uses m_body, m_scroll and the effect set on it, so these bindings have to stand
    // after the scroll area is complete.
    bindTexts(this, [this, title] {
        title->setText(t().login().myDevices());
        rebuild();
    });
    connect(&m_viewModel.devices, &ObservableSignals::changed, this, &NasListPage::rebuild);
    // A change of the loading state rebuilds the body too, because the notice for an empty list
    // depends on it and `devices` need not change when a load ends.
    m_viewModel.loading.bind(this, [this](bool loading) {
        m_refresh->setCurrentIndex(loading ? 1 : 0);
        rebuild();
    });

    const QVariantMap map = arguments.toMap();
    const QStringList keys{QStringLiteral("phoneNo"), QStringLiteral("captcha"), QStringLiteral("pwd"),
                           QStringLiteral("from")};
    // Without arguments the view model's fields keep their values and no load is started.
    if (!arguments.isValid())
        return;
    // All keys are checked before the first field is written: a map that lacks only `from` leaves
    // the four fields as they were and starts no load. Only the presence counts, so an empty
    // captcha passes, and onDeviceAction then asks for the password.
    for (const QString &key : keys) {
        if (!map.contains(key)) {
            Log::e(QStringLiteral("设备列表参数缺少 ") + key);
            return;
        }
    }
    m_viewModel.phoneNo = map.value(keys[0]).toString();
    m_viewModel.captcha = map.value(keys[1]).toString();
    m_viewModel.pwd = map.value(keys[2]).toString();
    m_viewModel.from = map.value(keys[3]).toString();
    // Has to follow the assignments, as loadData copies phoneNo as soon as it starts.
    m_viewModel.loadData();
}

NasListPage::~NasListPage()
{
    // The sign-in values never stay in the preferences.
    for (const char *key : {"phoneNo", "captcha", "pwd"})
        SpUtil::putString(QString::fromLatin1(key), QString());
}

QList<NasDeviceCard *> NasListPage::cards() const
{
    // The cards are made as children of m_body in the order of the devices, and findChildren keeps
    // that order. The pointers are valid only until the next rebuild.
    return m_body->findChildren<NasDeviceCard *>();
}

void NasListPage::rebuild()
{
    // Direct children only, since each of them deletes its own subtree; a recursive search would
    // list nested widgets as well and delete them twice.
    qDeleteAll(m_body->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // A widget that still has a layout does not accept another one, so the old one goes before a
    // branch below makes its own. On the first run there is none, and deleting null does nothing.
    delete m_body->layout();
    const QList<SdkNasListSvr> &devices = m_viewModel.devices.value();
    // Only the grid of several cards scrolls under the fading edges.
    m_scroll->graphicsEffect()->setEnabled(devices.size() > 1);
    if (devices.isEmpty()) {
        auto *column = new QVBoxLayout(m_body);
        // While a load runs the body stays blank instead of stating that there is no device.
        if (m_viewModel.loading.value())
            return;
        QLabel *none = plainLabel(t().login().notDevice(), m_body);
        none->setStyleSheet(QStringLiteral("font-size:18px;color:#2D2B2B;"));
        QLabel *hint = plainLabel(t().login().deviceNotRegistered(), m_body);
        hint->setStyleSheet(QStringLiteral("font-size:14px;color:#999999;"));
        column->addStretch();
        column->addWidget(none, 0, Qt::AlignHCenter);
        column->addWidget(hint, 0, Qt::AlignHCenter);
        column->addStretch();
        return;
    }
    const auto newCard = [this](const SdkNasListSvr &device) {
        // The device already signed in to has nothing to do: its card says so instead.
        const bool connected = m_viewModel.from != u"resetPwd" && isSignedInDevice(device.sn());
        std::function<void()> action;
        // The action keeps its own copy of the device: `device` refers to an entry of the view
        // model's list, which the next load replaces. Without an action the function stays empty,
        // and the card shows a badge.
        if (!connected)
            action = [this, device] { onDeviceAction(device); };
        return new NasDeviceCard(device, deviceStatus(device), getBtnText(device.sn()), std::move(action), m_body);
    };
    if (devices.size() == 1) {
        auto *column = new QVBoxLayout(m_body);
        column->addStretch();
        column->addWidget(newCard(devices.first()), 0, Qt::AlignCenter);
        column->addStretch();
        return;
    }
    auto *grid = new device_cards::GroupedTileLayout(m_body);
    grid->setContentsMargins(120, 0, 120, 0);
    for (const SdkNasListSvr &device : devices)
        grid->addWidget(newCard(device));
}

bool NasListPage::isSignedInDevice(const QString &sn) const
{
    // A matching serial counts only while the repository reports a login.
    const UserRepository &repository = m_viewModel.userRepository();
    return repository.isLogin() && repository.sn() == sn;
}

QString NasListPage::getBtnText(const QString &sn) const
{
    // Tested before the session, in step with the `connected` condition in rebuild. If the two
    // drifted apart, a card could show an action's label on a badge, or "connected" on a button.
    if (m_viewModel.from == u"resetPwd")
        return t().login().resetPassword();
    if (isSignedInDevice(sn))
        return t().mine().connected();
    return t().login().loginNow();
}

QString NasListPage::deviceStatus(const SdkNasListSvr &device) const
{
    if (!device.hasOnline())
        return t().login().deviceOffline();
    const QString current = m_viewModel.userRepository().sn();
    // The test for an empty serial keeps a device without one from passing for the current device
    // while the session has none either.
    if (!device.sn().isEmpty() && device.sn() == current)
        return nas::i18n::joinWords({t().login().deviceOnline(), t().login().currentDevice()});
    return t().login().deviceOnline();
}

void NasListPage::onDeviceAction(const SdkNasListSvr &device)
{
    // Refused before anything is stored, so selectedSn keeps its earlier value.
    if (!device.hasOnline()) {
        showToast(t().login().deviceOfflineUnableToLogin());
        return;
    }
    LoginSdk &loginSdk = m_viewModel.loginSdk();
    loginSdk.selectedSn = device.sn();
    if (m_viewModel.from == u"resetPwd") {
        // has_admin_phone is set when the device's phone is also its administrator's. A K6 with
        // the flag gets only the notice that points to the app settings; an Orvin 1 PRO, or a
        // device without the flag, gets the reset dialog.
        if (device.nasModel() != u"Orvin 1 PRO" && device.hasAdminPhone())
            showAdminPhoneDialog();
        else
            DialogResetPwdWidget::show(loginSdk, m_viewModel.phoneNo, device.sn());
        return;
    }
    if (m_viewModel.from == u"switch") {
        // The signed-in device has no button in this mode, but the session may have changed since
        // the card was built, so it is checked again.
        if (isSignedInDevice(device.sn()))
            Log::i(QStringLiteral("不能切换当前登录设备"));
        else
            m_viewModel.switchAccount(device);
        return;
    }
    const QString name = device.phoneName();
    // A code handed over by the page's arguments signs in at once. Without one the password is
    // asked for first and stored in `pwd`, which the view model's login reads when captcha is
    // empty.
    if (!m_viewModel.captcha.isEmpty()) {
        m_viewModel.login(name);
        return;
    }
    // The dialog answers later, perhaps after this page has closed. The callback therefore
    // captures neither the page nor a plain pointer; the QPointer turns null when the view model
    // is deleted.
    QPointer<NasListViewModel> viewModel(&m_viewModel);
    DialogUtil::showInputDialog(
        t().login().enterPwdForAccountLogin(name),
        [viewModel, name](QString password) {
            if (!viewModel)
                return;
            viewModel->pwd = password;
            viewModel->login(name);
        },
        t().login().pwdLogin(), t().login().login());
}

void NasListPage::showAdminPhoneDialog()
{
    DialogCard *card = newLoginDialogCard(310, 200, t().login().forgotPassword(), kAdminPhoneDialog);
    card->addText(t().login().resetPwdInAppSettings());
    card->column()->addStretch();
    if (DialogHost *host = DialogHost::instance())
        host->show(card, DialogOptions{kAdminPhoneDialog});
}

void NasListPage::close()
{
    Navigator *navigator = Navigator::root();
    if (!navigator)
        return;
    // An account switch leaves through a fresh main page, whereas the other uses go back to the
    // page that opened the list.
    if (m_viewModel.from == u"switch")
        navigator->clearAndPush(QStringLiteral("/home"));
    else
        navigator->pop();
}
