/*
 * Shows the terms of the selected drive in a scrolling body and lets the user go on to the drive
 * once they are agreed to. show() waits for the HelpSdk's opening steps and then builds the
 * dialog; the constructor creates the widgets, and bindTexts fills them and calls fitHeight(),
 * which runs again when the dialog is shown. The agreement lives in HelpSdk per drive, not in the
 * dialog: the box writes to it and the open button reads it back. The sdk is held by QPointer, and
 * losing it counts as not agreed.
 */
#include "nas_pc/pages/cloud/widget/dialog_cloud_help_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/my_button.h"
#include "nas_cloud_drive/cloud_platform.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_pc/pages/cloud/help_sdk.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

// A label's own text leaves no room for line height or justified lines: the texts go in as a paragraph.
QString paragraph(const QString &text, const QString &attributes)
{
    // Escaping comes before the line breaks are put in, or the break tags would be escaped as well
    // and show up as text. The two-argument arg() fills both places in one pass, so a percent sign
    // with a digit inside the text is left alone.
    return QStringLiteral("<p %1>%2</p>").arg(attributes, text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
}

} // namespace

DialogCloudHelpWidget::DialogCloudHelpWidget(HelpSdk *help, std::function<void()> openDrive, QWidget *parent)
    : QWidget(parent)
    , m_help(help)
{
    // Read once and captured by the handlers below, so texts, stored agreement and button belong
    // to the same drive for the dialog's whole life.
    const bool baidu = CloudPlatform::isBaiduPlatform();
    setObjectName(QStringLiteral("cloudHelpDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#cloudHelpDialog{background:white;border-radius:12px;}"));
    // fitHeight() takes the wrapping width of the texts from width(), so the width has to be
    // settled before the first measurement.
    setFixedWidth(700);
    const QWidget *window = DialogHost::instance() ? DialogHost::instance()->window() : nullptr;
    // A window 800 high allows 600. Without a host window the limit is Qt's largest widget size,
    // which in effect means none.
    m_tallest = window ? window->height() * 3 / 4 : QWIDGETSIZE_MAX;
    auto *column = new QVBoxLayout(this);
    m_column = column;
    column->setContentsMargins(30, 20, 30, 20);
    column->setSpacing(12);

    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("cloudHelpTitle"));
    get2B2929Style(18, 500).applyTo(title);
    column->addWidget(title);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color:#EBEEF5;"));
    column->addWidget(divider);

    auto *scroll = new QScrollArea(this);
    // The body follows the width of the viewport, which is what makes its labels wrap instead of
    // scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:white;border:none;}"));
    auto *body = new QWidget(scroll);
    m_scroll = scroll;
    m_body = body;
    body->setObjectName(QStringLiteral("cloudHelpBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("#cloudHelpBody{background:white;}"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 8, 0);
    bodyColumn->setSpacing(14);
    auto *intro = new QLabel(body);
    intro->setObjectName(QStringLiteral("cloudHelpIntro"));
    intro->setTextFormat(Qt::RichText);
    intro->setWordWrap(true);
    get606266Style(14).applyTo(intro);
    bodyColumn->addWidget(intro);
    auto *notes = new QWidget(body);
    notes->setObjectName(QStringLiteral("cloudHelpNotes"));
    notes->setAttribute(Qt::WA_StyledBackground);
    notes->setStyleSheet(QStringLiteral("#cloudHelpNotes{background:#F5F7FA;border-radius:12px;}"));
    auto *notesColumn = new QVBoxLayout(notes);
    notesColumn->setContentsMargins(20, 16, 20, 16);
    notesColumn->setSpacing(10);
    auto *aware = new QLabel(notes);
    get2B2929Style(14, 700).applyTo(aware);
    notesColumn->addWidget(aware);
    auto *content = new QLabel(notes);
    content->setObjectName(QStringLiteral("cloudHelpContent"));
    content->setTextFormat(Qt::RichText);
    content->setWordWrap(true);
    get606266Style(14).applyTo(content);
    notesColumn->addWidget(content);
    m_agreement = new QCheckBox(notes);
    get2B2929Style(14).applyTo(m_agreement);
    // The stored state is set before the signal is connected, so building the dialog does not
    // write it back to the HelpSdk.
    m_agreement->setChecked(help->isChecked(baidu));
    // Each change is stored at once, so a tick stays in force even if the dialog is then
    // cancelled.
    connect(m_agreement, &QCheckBox::toggled, this, [this, baidu](bool checked) {
        if (m_help)
            m_help->setChecked(baidu, checked);
    });
    notesColumn->addWidget(m_agreement);
    bodyColumn->addWidget(notes);
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    // Only the body scrolls; title and buttons sit outside it and stay in view when the dialog
    // reaches its height limit. The stretch gives spare height to the scroll area.
    column->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    MyButton::Style cancelStyle = MyButton::outlined(get606266Style().color, 14);
    cancelStyle.width = 100;
    cancelStyle.height = 40;
    auto *cancel = new MyButton(QString(), [] {
        if (DialogHost *host = DialogHost::instance())
            host->dismiss(kTag);
    }, cancelStyle, this);
    buttons->addWidget(cancel);
    MyButton::Style openStyle = MyButton::filled(14);
    openStyle.width = 130;
    openStyle.height = 40;
    auto *open = new MyButton(QString(), [this, baidu, openDrive] {
        // Asks the HelpSdk rather than the box. If the sdk is gone or the terms are not agreed to,
        // a toast says so and the dialog stays open.
        if (!m_help || !m_help->isChecked(baidu)) {
            showToast(t().cloud().agreeToTheUserTerms());
            return;
        }
        // The dialog is dismissed first, so the drive route is not opened underneath it.
        if (DialogHost *host = DialogHost::instance())
            host->dismiss(kTag);
        openDrive();
    }, openStyle, this);
    open->setObjectName(QStringLiteral("cloudHelpOpen"));
    // Return answers "Open", as the host's dialogs answer their default button.
    open->setDefault(true);
    buttons->addWidget(open);
    column->addLayout(buttons);
    // Bound last, because the callback ends in fitHeight(), which reads m_column, m_scroll, m_body
    // and m_tallest. The height is fitted with each change of texts, as another language wraps
    // differently.
    bindTexts(this, [this, baidu, title, intro, aware, content, cancel, open] {
        const QString driveName = baidu ? t().cloud().baiduCloud() : t().cloud().mobileCloud();
        // English puts a blank between the two texts, Chinese runs them together.
        title->setText(nas::i18n::joinWords({driveName, t().cloud().features()}));
        intro->setText(paragraph(baidu ? t().cloud().baiduTitle() : t().cloud().mobileTitle(), QStringLiteral("style=\"line-height:200%\"")));
        aware->setText(t().cloud().youNeedAware());
        content->setText(paragraph(baidu ? t().cloud().baiduContent() : t().cloud().mobileContent(), QStringLiteral("align=\"justify\"")));
        m_agreement->setText(t().cloud().noNeedMindMe());
        cancel->setText(t().cloud().cancel());
        open->setText(nas::i18n::joinWords({t().cloud().open(), driveName}));
        fitHeight();
    });
}

void DialogCloudHelpWidget::fitHeight()
{
    // Three quarters of the window at most, and no taller than the texts: no empty band in a large window.
    // The texts are measured as wrapped beside a scroll bar, so that they never need one when they fit.
    const QMargins margins = m_column->contentsMargins();
    const int scrollBar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    // What the column needs besides the scroll area: margins, title, divider, gaps and buttons.
    // The scroll area's own hint is taken out because the real height of the body replaces it
    // below.
    const int around = m_column->totalSizeHint().height() - m_scroll->sizeHint().height();
    // With a scroll bar 15 wide this is 700 - 30 - 30 - 15 = 625.
    const int textWidth = width() - margins.left() - margins.right() - scrollBar;
    // If the rest takes 150 and the body 400, the dialog is 550 high; with a body of 900 and a
    // limit of 600 it stops at 600 and the body scrolls.
    setFixedHeight(std::min(m_tallest, around + m_body->heightForWidth(textWidth)));
}

void DialogCloudHelpWidget::showEvent(QShowEvent *event)
{
    // The texts take their final size once the dialog's look is applied on showing.
    fitHeight();
    QWidget::showEvent(event);
}

QCoro::Task<> DialogCloudHelpWidget::show(HelpSdk *help, std::function<void()> openDrive)
{
    // The HelpSdk can be destroyed while its opening steps are awaited; the pointer then reads
    // null and no dialog is built.
    const QPointer<HelpSdk> alive(help);
    co_await help->dialogOpened();
    // The host is looked up after the wait, so the dialog goes to the one that exists now.
    if (DialogHost *host = DialogHost::instance(); host && alive)
        host->show(new DialogCloudHelpWidget(alive, std::move(openDrive)), {.tag = kTag, .keepSingle = true, .clickMaskDismiss = false});
}
