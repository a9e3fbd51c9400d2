/*
 * Shows the Samba service in one of two layouts, the account copy or the settings copy, over a
 * SambaSdk controller. The builders store labels together with functions for their texts in
 * m_lines; refresh() then sets the texts, the switch, the password button and the colours from the
 * controller's state. Controller changes and language changes both lead to refresh(). User actions
 * go the other way: they ask the controller, and the page follows once the controller's
 * observables change.
 */
#include "nas_pc/pages/setting/samba_page.h"

#include "nas_core/dialog/popup_owner.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/min_size.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/setting/setting_images.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTransform>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

const QColor kGreen(0x08, 0xCC, 0x59);
const QColor kAccountGrey(0x99, 0x99, 0x99);
const QColor kSettingsGrey(0x99, 0x9F, 0xB5);
const QColor kSettingsBlue(0x64, 0x76, 0xEE);
const QColor kLinkBlue(0x71, 0xAF, 0xF0);

// The account copy's on/off switch: a green track when on, grey when off.
class SambaSwitch : public QAbstractButton
{
public:
    explicit SambaSwitch(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(44, 24);
    }

protected:
    // With the fixed size of 44 by 24 the knob is 24 - 4 = 20 wide. It stands at x = 2 when off
    // and at 44 - 20 - 2 = 22 when on, which leaves a rim of 2 pixels on either side.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? kGreen : QColor(0xBF, 0xBF, 0xBF));
        painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
        painter.setBrush(Qt::white);
        const int knob = height() - 4;
        painter.drawEllipse(QRect(isChecked() ? width() - knob - 2 : 2, 2, knob, knob));
    }
};

QLabel *sambaLabel(const QString &text, const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text, so that angle brackets or ampersands in a text are shown as they are and not
    // read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    style.applyTo(label);
    return label;
}

QString sambaPortText()
{
    return t().mine().defaultPort() + QString::fromLatin1(SambaSdk::kPort);
}

// The same in every language; a function, so that addressLine() can take it like the translated
// labels.
QString macFinderLabel()
{
    return QStringLiteral("Mac Finder：");
}

// A link that copies `text()` to the clipboard.
QPushButton *copyLink(QColor colour, std::function<QString()> text, QWidget *parent)
{
    auto *link = new QPushButton(parent);
    bindTexts(link, [link] { link->setText(QStringLiteral(" ") + t().common().copy()); });
    link->setObjectName(QStringLiteral("sambaCopyLink"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("#sambaCopyLink{border:none;background:transparent;padding:0;font-size:14px;color:%1;}")
                            .arg(colour.name()));
    // text() runs at the click, so the link copies the value of that moment, not the one from when
    // the page was built. The toast shows the same string that went to the clipboard.
    QObject::connect(link, &QPushButton::clicked, link, [text = std::move(text)] {
        const QString copied = text();
        QApplication::clipboard()->setText(copied);
        showToast(t().file().copySuccess() + u' ' + copied);
    });
    return link;
}

// The label of an address, then the address with its copy link. The address
// and its link are never parted: when the row cannot hold all three, they go
// together onto the line below the label.
class AddressLine : public QWidget
{
public:
    void setParts(QLabel *label, QLabel *value, QPushButton *link)
    {
        m_label = label;
        // The tail holds the address and its link as one item of the outer layout, which is what
        // keeps them on one line. The stretch takes the spare width, so the link stays next to the
        // address.
        auto *tail = new QWidget(this);
        auto *tailRow = new QHBoxLayout(tail);
        tailRow->setContentsMargins(0, 0, 0, 0);
        tailRow->setSpacing(0);
        tailRow->addWidget(value);
        tailRow->addWidget(link);
        tailRow->addStretch();
        m_tail = tail;
        // Set after m_label and m_tail: event() takes a non-null m_layout as the sign that fit()
        // can use all three.
        m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
        m_layout->addWidget(label);
        m_layout->addWidget(tail);
    }

protected:
    bool event(QEvent *event) override
    {
        // A new text or a new width may move the address below its label or back.
        if (m_layout && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
            fit();
        return QWidget::event(event);
    }

private:
    void fit()
    {
        const QMargins margins = m_label->contentsMargins();
        // Measured from the font and not from the label's size hint, which changes with word wrap;
        // so the result does not depend on the present direction. A text of 119 pixels without
        // margins gives 120; with a tail of 300 the row needs 420, so a width of 420 keeps them
        // side by side and 419 puts the address below.
        const int oneLine = m_label->fontMetrics().horizontalAdvance(m_label->text()) + margins.left() + margins.right() + 1;
        const auto direction = oneLine + m_tail->sizeHint().width() <= width() ? QBoxLayout::LeftToRight
                                                                               : QBoxLayout::TopToBottom;
        // Beside the address the label holds its one line; above it, it wraps.
        m_label->setWordWrap(direction == QBoxLayout::TopToBottom);
        if (direction != m_layout->direction())
            m_layout->setDirection(direction);
    }

    QLabel *m_label = nullptr;
    QWidget *m_tail = nullptr;
    QBoxLayout *m_layout = nullptr;
};

// The registered controller of `copy`. While the other copy's controller is
// still registered (its page is on its way out), the page keeps one of its own:
// each copy reads its own members and rules.
SambaSdk *sambaSdkOf(UserRepository &users, SambaCopy copy, QObject *page)
{
    SambaSdk *registered = Locator::instance().put(std::make_unique<SambaSdk>(users, copy));
    // A controller made here has the page as its parent and is deleted with it.
    return registered->copy() == copy ? registered : new SambaSdk(users, copy, page);
}

} // namespace

SambaPage::SambaPage(UserRepository &users, SambaCopy copy, QWidget *parent)
    : QWidget(parent)
    , m_sdk(sambaSdkOf(users, copy, this))
{
    loadSettingImages();
    m_sdk->onInit();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (copy == SambaCopy::account) {
        setObjectName(QStringLiteral("sambaAccountPage"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#sambaAccountPage{background:white;}"));
        auto *title = new QWidget(this);
        auto *titleRow = new QHBoxLayout(title);
        titleRow->setContentsMargins(0, 0, 0, 0);
        titleRow->addWidget(new BackArrowButton(title));
        titleRow->addStretch();
        outer->addWidget(new TopHeaderWidget({.title = title}, this));
        outer->addWidget(new MinSize(buildAccountCopy(), 1080, 400, this), 1);
        m_sdk->getSambaStatus();
    } else {
        // As tall as its panel: a short tab shows no scroll bar.
        outer->addWidget(new MinSize(buildSettingsCopy(), 720, std::nullopt, this), 1);
        // Loaded once the first frame is up, as the tab keeps its state afterwards.
        QTimer::singleShot(0, m_sdk, [sdk = m_sdk] { sdk->getSambaStatus(); });
    }
    // One slot serves all four observables: refresh() reads the whole state anew, so it does not
    // matter which one changed or in what order.
    for (Observable<bool> *flag : {&m_sdk->isStart, &m_sdk->isAccountStart})
        connect(flag, &ObservableSignals::changed, this, &SambaPage::refresh);
    for (Observable<QString> *path : {&m_sdk->windowsSambaUrl, &m_sdk->macSambaUrl})
        connect(path, &ObservableSignals::changed, this, &SambaPage::refresh);
    bindTexts(this, [this] { refresh(); });
}

SambaPage::~SambaPage()
{
    Locator::instance().release(m_sdk);
}

QLabel *SambaPage::textLine(std::function<QString()> text, const TextStyle &style, QWidget *parent)
{
    QLabel *label = sambaLabel(QString(), style, parent);
    // refresh() fills the label by calling text(), so the label stays empty until the first
    // refresh and picks up a new language later.
    m_lines.append({label, std::move(text)});
    return label;
}

QLabel *SambaPage::addressLine(std::function<QString()> label, std::function<QString()> value, QVBoxLayout *column,
                               std::optional<TextStyle> fixedStyle)
{
    auto *line = new AddressLine;
    const bool account = m_sdk->copy() == SambaCopy::account;
    const TextStyle grey = fixedStyle.value_or(TextStyle{kAccountGrey, 14});
    // Wraps only where the page is narrower than the line (see fitLineWidths).
    QLabel *text = sambaLabel(QString(), grey, line);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *shown = new ElidedLabel(line);
    grey.applyTo(shown);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lines.append({text, std::move(label)});
    // The function is copied here and moved into the copy link further down; the order matters,
    // since it should not be called after the move. Label and link then share one source, so the
    // link copies what refresh() would show.
    m_lines.append({shown, value});
    // A fixed style keeps the line out of the recolouring in refresh(), and the account copy has
    // no such recolouring at all.
    if (!account && !fixedStyle)
        m_greyWhenStopped << text << shown;
    QPushButton *link = copyLink(account ? kGreen : kLinkBlue, std::move(value), line);
    m_links.append(link);
    line->setParts(text, shown, link);
    column->addWidget(line);
    return text;
}

QWidget *SambaPage::buildAccountCopy()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("sambaAccountContent"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("#sambaAccountContent{background:white;}"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(46, 20, 46, 20);
    column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    QLabel *title = textLine([] { return t().mine().sambaSetting(); }, getBlackStyle(16, 700), content);
    // A heading stays on one line: a wrapping label in a row is given only its narrow hint.
    title->setWordWrap(false);
    titleRow->addWidget(title);
    titleRow->addSpacing(100);
    auto *password = new MyButton(QString(), [this] { onPasswordButton(); },
                                  {.fontSize = 14, .textColor = Qt::white, .backgroundColor = QColor(0x48, 0x87, 0xF8),
                                   .width = 108, .height = 48},
                                  content);
    m_password = password;
    titleRow->addWidget(password);
    titleRow->addStretch();
    column->addLayout(titleRow);
    column->addSpacing(25);

    auto *switchRow = new QHBoxLayout;
    switchRow->addWidget(sambaLabel(QStringLiteral("Samba"), getBlackStyle(14), content));
    switchRow->addSpacing(130);
    m_switch = new SambaSwitch(content);
    switchRow->addWidget(m_switch);
    switchRow->addStretch();
    column->addLayout(switchRow);
    column->addSpacing(10);

    const TextStyle grey{kAccountGrey, 14};
    column->addWidget(textLine([] { return t().mine().afterEnablingSambaService(); }, grey, content));
    column->addSpacing(5);
    column->addWidget(textLine(sambaPortText, grey, content));
    column->addSpacing(5);
    // The lambda below captures this by reference and outlives the function, which works because
    // users refers to the repository itself and not to a local object. The repository has to
    // outlive the page.
    UserRepository &users = m_sdk->users();
    addressLine([] { return t().mine().localSambaUsername(); }, [&users] { return users.uname(); }, column);
    addressLine([] { return t().mine().windowsFileExplorer(); }, [sdk = m_sdk] { return sdk->windowsSambaUrl(); }, column);
    addressLine(macFinderLabel, [sdk = m_sdk] { return sdk->macSambaUrl(); }, column);
    column->addWidget(textLine([] { return t().mine().sambaNote(); }, grey, content));
    addressLine([] { return t().mine().sambaCommandCache(); }, [sdk = m_sdk] { return sdk->clearCacheCommand(); }, column);
    column->addStretch();
    // Connected to clicked and not to toggled: refresh() calls setChecked(), which emits toggled
    // when the state changes and would then send a new request to the controller.
    connect(m_switch, &QAbstractButton::clicked, this, &SambaPage::onServiceSwitch);
    return content;
}

QWidget *SambaPage::buildSettingsCopy()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(15, 25, 15, 20);
    column->setSpacing(0);

    auto *panelHeader = new QToolButton(content);
    panelHeader->setCheckable(true);
    panelHeader->setChecked(true);
    panelHeader->setAutoRaise(true);
    panelHeader->setCursor(Qt::PointingHandCursor);
    panelHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    panelHeader->setIconSize({16, 16});
    bindTexts(panelHeader, [panelHeader] { panelHeader->setText(t().mine().sambaSetting()); });
    panelHeader->setStyleSheet(QStringLiteral("QToolButton{border:none;font-size:16px;padding:0;}"));
    m_panelHeader = panelHeader;
    column->addWidget(panelHeader, 0, Qt::AlignLeft);

    auto *panel = new QWidget(content);
    auto *body = new QVBoxLayout(panel);
    body->setContentsMargins(27, 12, 0, 0);
    body->setSpacing(0);
    auto *check = new QCheckBox(panel);
    bindTexts(check, [check] { check->setText(t().mine().startSambaService()); });
    check->setStyleSheet(QStringLiteral("QCheckBox{font-size:15px;font-weight:500;}"));
    check->setCursor(Qt::PointingHandCursor);
    // The check box takes the place of the account copy's switch, so refresh() and
    // onServiceSwitch() serve both copies through the same member.
    m_switch = check;
    body->addWidget(check);
    auto *details = new QVBoxLayout;
    details->setContentsMargins(6, 10, 0, 0);
    details->setSpacing(3);
    QLabel *intro = textLine([] { return t().mine().afterEnablingSambaService(); }, TextStyle{kSettingsGrey, 13}, panel);
    m_greyWhenStopped.append(intro);
    details->addWidget(intro);
    details->addSpacing(12);
    auto *password = new QPushButton(panel);
    // refresh() styles the button through this name; under another name its rule would match
    // nothing.
    password->setObjectName(QStringLiteral("sambaPasswordButton"));
    password->setFixedSize(158, 35);
    password->setCursor(Qt::PointingHandCursor);
    connect(password, &QPushButton::clicked, this, [this] { onPasswordButton(); });
    m_password = password;
    details->addWidget(password);
    details->addSpacing(3);
    QLabel *port = textLine(sambaPortText, TextStyle{kSettingsGrey, 13}, panel);
    m_greyWhenStopped.append(port);
    details->addWidget(port);
    UserRepository &users = m_sdk->users();
    addressLine([] { return t().mine().localSambaUsername(); }, [&users] { return users.uname(); }, details);
    addressLine([] { return t().mine().windowsFileExplorer(); }, [sdk = m_sdk] { return sdk->windowsSambaUrl(); }, details);
    addressLine(macFinderLabel, [sdk = m_sdk] { return sdk->macSambaUrl(); }, details);
    details->addSpacing(10);
    // The note keeps its grey whether the service runs or not.
    addressLine([] { return t().mine().sambaNote() + t().mine().sambaCommandCache(); },
                [sdk = m_sdk] { return sdk->clearCacheCommand(); }, details, TextStyle{kSettingsGrey, 13});
    body->addLayout(details);
    column->addWidget(panel);
    column->addStretch();

    connect(panelHeader, &QToolButton::toggled, panel, &QWidget::setVisible);
    // The arrow turns half a turn while the panel is open.
    const QPixmap arrow = assetIcon(QStringLiteral("mine/icon_arrow")).pixmap(16, 16);
    const auto turnArrow = [panelHeader, arrow](bool open) {
        panelHeader->setIcon(open ? arrow.transformed(QTransform().rotate(180)) : arrow);
    };
    connect(panelHeader, &QToolButton::toggled, panelHeader, turnArrow);
    // The header was checked before the signal was connected, so the first arrow has to be set by
    // hand.
    turnArrow(true);
    connect(check, &QAbstractButton::clicked, this, &SambaPage::onServiceSwitch);
    return content;
}

PopupOwnerScope SambaPage::ownPopups()
{
    return PopupOwnerScope({{.view = this}});
}

void SambaPage::onServiceSwitch()
{
    // The click has already flipped the button, and this puts it back to the service's state. A
    // click on a stopped service checks it, this line unchecks it, and refresh() checks it again
    // once isStart turns true.
    m_switch->setChecked(m_sdk->isStart()); // the controller decides, not the click
    // Named so that it lives until the end of the function; an unnamed scope would end before
    // toggleService() runs.
    const PopupOwnerScope owners = ownPopups();
    m_sdk->toggleService();
}

void SambaPage::onPasswordButton()
{
    // Nothing is asked while the service is stopped. The settings copy keeps its button visible
    // then, so a click can get here; the account copy hides its button in refresh().
    if (!m_sdk->isStart()) {
        if (m_sdk->copy() == SambaCopy::settings)
            Log::d(QStringLiteral("服务没有开启"));
        return;
    }
    const PopupOwnerScope owners = ownPopups();
    m_sdk->askPassword();
}

void SambaPage::refresh()
{
    const bool started = m_sdk->isStart();
    const bool settings = m_sdk->copy() == SambaCopy::settings;
    m_switch->setChecked(started);
    m_password->setText(m_sdk->passwordButtonText());
    for (const auto &[label, text] : m_lines)
        label->setText(text());
    // The account copy ends here: its colours are fixed, and a stopped service hides the password
    // button instead of greying it.
    if (!settings) {
        m_password->setVisible(started);
        fitLineWidths();
        return;
    }
    const TextStyle textStyle = started ? getBlackStyle(13) : TextStyle{kSettingsGrey, 13};
    for (QLabel *label : m_greyWhenStopped)
        textStyle.applyTo(label);
    // The whole rule is set again because a new style sheet replaces the former one; leaving out
    // the background or the border would lose them.
    m_password->setStyleSheet(QStringLiteral("#sambaPasswordButton{background:#E8EEF4;border:none;border-radius:8px;"
                                             "font-size:13px;color:%1;}")
                                  .arg(started ? QStringLiteral("black") : kSettingsGrey.name()));
    // The settings copy offers the copy links only once the account exists.
    for (QPushButton *link : m_links)
        link->setVisible(m_sdk->isAccountStart());
    m_panelHeader->setStyleSheet(QStringLiteral("QToolButton{border:none;font-size:16px;padding:0;color:%1;}")
                                  .arg(started ? kSettingsBlue.name() : QStringLiteral("black")));
    // Comes after the texts and styles, since the widths are measured with the font and text the
    // labels have by now.
    fitLineWidths();
}

void SambaPage::fitLineWidths()
{
    // No wider than the text on one line, so that the copy link follows it closely.
    for (const auto &line : m_lines) {
        QLabel *label = line.first;
        const QMargins margins = label->contentsMargins();
        // The same sum as in AddressLine::fit(): text width, side margins and one spare pixel, so
        // 150 pixels of text without margins give 151. It is a maximum and not a fixed width, so a
        // wrapping label can still shrink on a narrow page.
        label->setMaximumWidth(label->fontMetrics().horizontalAdvance(label->text()) + margins.left() + margins.right() + 1);
    }
}
