/*
 * Shows the path inside a share as a row of clickable names. The whole row is thrown away and
 * built again from the ShareSdk's pathList when that list or the language changes, so no crumb is
 * ever updated in place. Clicks go to the two callbacks; navigation is left to their owner.
 */
#include "nas_pc/pages/share/share_breadcrumb.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/share/share_sdk.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

using nas_file_manager::i18n::t;

constexpr int kCrumbMaxWidth = 180;

QPushButton *newCrumb(const QString &text, bool current, std::function<void()> onTap)
{
    auto *crumb = new QPushButton;
    crumb->setObjectName(QStringLiteral("shareCrumb"));
    crumb->setFlat(true);
    crumb->setCursor(Qt::PointingHandCursor);
    crumb->setStyleSheet(QStringLiteral("#shareCrumb{border:none;padding:0;font-size:14px;color:%1;}")
                             .arg(current ? QStringLiteral("#303133") : QStringLiteral("#4887F8")));
    const QString shown = QFontMetrics(crumb->font()).elidedText(text, Qt::ElideRight, kCrumbMaxWidth);
    crumb->setText(shown);
    // Only a shortened name gets a tooltip, as a full one would merely repeat itself.
    if (shown != text)
        crumb->setToolTip(text);
    QObject::connect(crumb, &QPushButton::clicked, crumb, std::move(onTap));
    return crumb;
}

} // namespace

ShareBreadcrumb::ShareBreadcrumb(ShareSdk &sdk, std::function<void()> onRoot, std::function<void(int)> onCrumb,
                                 QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
    , m_onRoot(std::move(onRoot))
    , m_onCrumb(std::move(onCrumb))
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(4);
    sdk.pathList.bind(this, [this](const QStringList &) { rebuild(); });
    bindTexts(this, [this] { rebuild(); });
}

void ShareBreadcrumb::rebuild()
{
    while (QLayoutItem *item = m_row->takeAt(0)) {
        // A crumb may be rebuilt away while its own click runs.
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop, so the old crumb is hidden now to keep it from
            // showing beside the new ones.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands over the item but not its widget, so each is deleted separately; the
        // final stretch has no widget.
        delete item;
    }
    const QStringList names = m_sdk.pathList.value();
    m_row->addWidget(newCrumb(t().file().sharedFile(), names.isEmpty(), [this] { m_onRoot(); }));
    for (int i = 0; i < names.size(); ++i) {
        auto *slash = new QLabel(QStringLiteral(" / "));
        get909399Style(14).applyTo(slash);
        m_row->addWidget(slash);
        // With names a and b, b is drawn as current, and clicking a calls m_onCrumb(0).
        m_row->addWidget(newCrumb(names.at(i), i == names.size() - 1, [this, i] { m_onCrumb(i); }));
    }
    m_row->addStretch(1);
}
