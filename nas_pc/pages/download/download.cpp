#include "nas_pc/pages/download/download.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/min_size.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/download/aria2/aria2_page.h"
#include "nas_pc/pages/download/download_images.h"
#include "nas_pc/pages/download/download_sdk.h"
#include "nas_pc/pages/download/m3u8/m3u8_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;
using namespace Qt::StringLiterals;

// Narrower than the 1300 the original asks for: the page must fit next to the
// side menu in the smallest window without scrolling sideways.
constexpr int kMinWidth = 820;
constexpr int kMinHeight = 680;

MyButton::Style headerButtonStyle(bool selected, int width)
{
    MyButton::Style style = selected ? MyButton::filled(14) : MyButton::outlined(QColor(AppTheme::kPrimary), 14);
    style.width = width;
    style.height = 45;
    return style;
}

} // namespace

Download::Download(QWidget *parent)
    : QWidget(parent)
    , m_sdk(Locator::instance().put(std::make_unique<DownloadSdk>()))
    , m_sniffDown(m_sdk->isSniffDownEnabled())
{
    loadDownloadImages();
    setObjectName(u"downloadCentre"_s);
    auto *content = new QWidget;
    content->setObjectName(u"downloadCentreContent"_s);
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(u"#downloadCentreContent{background:white;}"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 0);
    column->setSpacing(0);

    auto *buttons = new QWidget;
    buttons->setObjectName(u"downloadCentreButtons"_s);
    buttons->setStyleSheet(u"#downloadCentreButtons{background:transparent;}"_s);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (m_sniffDown) {
        m_m3u8Button = new MyButton(QString(), [this] { selectM3u8(); }, headerButtonStyle(true, 245), buttons);
        m_m3u8Button->setObjectName(u"m3u8Button"_s);
        row->addWidget(m_m3u8Button);
        row->addSpacing(10);
    }
    m_btButton = new MyButton(QString(), [this] { selectBt(); }, headerButtonStyle(false, 150), buttons);
    m_btButton->setObjectName(u"btButton"_s);
    row->addWidget(m_btButton);
    row->addStretch(1);
    // The buttons get a row of their own: beside the header's shared entries
    // their English texts had no room in the smallest window.
    column->addWidget(new TopHeaderWidget({}));
    column->addSpacing(12);
    column->addWidget(buttons);
    column->addSpacing(20);

    m_pageArea = new QVBoxLayout;
    m_pageArea->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_pageArea, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MinSize(content, kMinWidth, kMinHeight));

    if (!m_sniffDown)
        m3u8Selected.set(false);
    m3u8Selected.bind(this, [this](bool) { paintButtons(); });
    bindTexts(this, [this] {
        if (m_m3u8Button)
            m_m3u8Button->setText(t().onlineDownload().m3u8Download());
        m_btButton->setText(t().main().BTOfflineDownload());
    });
}

Download::~Download()
{
    // A hidden centre paused its page already, and leaves the controller's
    // polls alone: a second main page's centre shares the controller, and the
    // first page's may run them by now.
    if (isVisible())
        pausePage();
    dropPage();
}

void Download::selectM3u8()
{
    m3u8Selected.set(true);
    // The page already shown keeps its reading going.
    if (qobject_cast<M3u8Page *>(m_page))
        return;
    m_sdk->m3u8Polling = false;
    buildPage();
}

void Download::selectBt()
{
    m3u8Selected.set(false);
    DownloadSdk::stopTimer();
    if (!qobject_cast<Aria2Page *>(m_page))
        buildPage();
}

void Download::paintButtons()
{
    if (m_m3u8Button)
        m_m3u8Button->setButtonStyle(headerButtonStyle(m3u8Selected.value(), 245));
    m_btButton->setButtonStyle(headerButtonStyle(!m3u8Selected.value(), 150));
}

void Download::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_page)
        buildPage();
    else
        resumePage();
}

void Download::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A section that is not shown runs no poll. Its page stays: the event that
    // hid the section may be one of the page's own (a row's folder button
    // opening "/file" over the main page), and the page keeps its tab.
    if (!isVisible())
        pausePage();
}

void Download::buildPage()
{
    dropPage();
    if (m3u8Selected.value() && m_sniffDown)
        m_page = new M3u8Page;
    else
        m_page = new Aria2Page;
    m_pageArea->addWidget(m_page);
}

void Download::dropPage()
{
    delete m_page;
    m_page = nullptr;
}

void Download::pausePage()
{
    if (auto *m3u8 = qobject_cast<M3u8Page *>(m_page))
        m3u8->pause();
    else if (auto *aria2 = qobject_cast<Aria2Page *>(m_page))
        aria2->pause();
}

void Download::resumePage()
{
    if (auto *m3u8 = qobject_cast<M3u8Page *>(m_page))
        m3u8->resume();
    else if (auto *aria2 = qobject_cast<Aria2Page *>(m_page))
        aria2->resume();
}
