/*
 * Draws the clickable path above a drive's folder listing as one rich-text label and turns link
 * clicks into pops of the page's navigator. The path has two sources: the current route for Baidu,
 * and the controller's folderIds for the mobile drive, so the route handed in shapes the path of
 * the former alone. Drawing and clicking both derive the crumbs afresh from that source, because a
 * link carries just the crumb's index.
 */
#include "nas_pc/pages/cloud/widget/cloud_breadcrumb.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/breadcrumb_link.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/cloud_sdk.h"
#include "nas_pc/pages/cloud/mobile139/mobile_cloud_sdk.h"
#include "nas_pc/pages/cloud/widget/cloud_breadcrumb_path.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using nas_file_manager::i18n::t;

CloudBreadcrumb::CloudBreadcrumb(CloudSdk *sdk, std::function<void(QString)> popTo, QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
    , m_popTo(std::move(popTo))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(26, 15, 16, 15);
    m_path = new QLabel(this);
    m_path->setWordWrap(true);
    m_path->setTextFormat(Qt::RichText);
    m_path->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    get2B2929Style(14).applyTo(m_path);
    connect(m_path, &QLabel::linkActivated, this, &CloudBreadcrumb::tap);
    row->addWidget(m_path, 1);
    m_mode = new QToolButton(this);
    m_mode->setAutoRaise(true);
    m_mode->setCursor(Qt::PointingHandCursor);
    m_mode->setIconSize({16, 16});
    connect(m_mode, &QToolButton::clicked, this, [this] {
        if (m_sdk)
            m_sdk->isTableMode.set(!m_sdk->isTableMode.value());
    });
    row->addWidget(m_mode, 0, Qt::AlignTop);
    m_sdk->isTableMode.bind(this, [this](bool table) {
        // The file page's own switch icons.
        m_mode->setIcon(assetIcon(table ? QStringLiteral("file/icon_grid") : QStringLiteral("file/icon_list")));
    });
    // The mobile path is built from folderIds, so it has to be redrawn when that list changes. The
    // Baidu path is redrawn through setCurrentRoute() instead.
    if (auto *mobile = qobject_cast<MobileCloudSdk *>(sdk))
        connect(&mobile->folderIds, &ObservableSignals::changed, this, &CloudBreadcrumb::rebuild);
    bindTexts(this, [this] { rebuild(); });
}

QString CloudBreadcrumb::getTitle() const
{
    return m_sdk && m_sdk->isBaidu() ? t().cloud().baiduCloud() : t().cloud().mobileCloud();
}

void CloudBreadcrumb::setCurrentRoute(const QString &route)
{
    m_currentRoute = route;
    rebuild();
}

void CloudBreadcrumb::rebuild()
{
    if (!m_sdk)
        return;
    const auto *mobile = qobject_cast<MobileCloudSdk *>(m_sdk.data());
    const std::vector<CloudCrumb> crumbs = mobile ? mobileCrumbs(mobile->folderIds.value()) : baiduCrumbs(m_currentRoute);
    const QColor ink = get2B2929Style().color;
    QString html = breadcrumbLink(QStringLiteral("root:"), getTitle(), ink);
    for (std::size_t i = 0; i < crumbs.size(); ++i)
        html += QStringLiteral(" / ") + breadcrumbLink(QStringLiteral("crumb:") + QString::number(i), crumbs[i].name, ink);
    m_path->setText(html);
}

void CloudBreadcrumb::tap(const QString &link)
{
    if (!m_sdk)
        return;
    auto *mobile = qobject_cast<MobileCloudSdk *>(m_sdk.data());
    if (link == u"root:") {
        // The opened-folder list is emptied before the pop, which leaves the drive's name as the
        // whole path.
        if (mobile)
            mobile->folderIds.set({});
        m_popTo(QStringLiteral("/"));
        return;
    }
    // Cuts off the six characters of "crumb:", so "crumb:2" gives index 2, the third crumb. An
    // index past the end of the current crumbs is ignored below.
    const std::size_t index = link.mid(6).toULongLong();
    const std::vector<CloudCrumb> crumbs = mobile ? mobileCrumbs(mobile->folderIds.value()) : baiduCrumbs(m_currentRoute);
    if (index >= crumbs.size())
        return;
    if (!mobile) {
        m_popTo(crumbs[index].target);
        return;
    }
    // Mobile crumbs carry an empty target, so the route is looked up by name. The lookup also
    // shortens folderIds, which therefore happens before the pop; an unknown name pops nothing.
    if (const std::optional<QString> fsId = mobileCrumbTarget(*mobile, crumbs[index].name))
        m_popTo(*fsId);
}
