#include "nas_pc/pages/file/file_breadcrumb.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/breadcrumb_link.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_order.h"
#include "nas_pc/pages/file/file_sdk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using nas_file_manager::i18n::t;

QStringList FileBreadcrumb::pieceTargets(const QString &path)
{
    QStringList targets{QStringLiteral("/")};
    QString prefix;
    for (const QString &piece : path.split(u'/', Qt::SkipEmptyParts)) {
        prefix += u'/' + piece;
        targets.append(prefix);
    }
    return targets;
}

FileBreadcrumb::FileBreadcrumb(FileSdk &fileSdk, QWidget *parent)
    : QWidget(parent)
    , m_fileSdk(fileSdk)
{
    setObjectName(QStringLiteral("fileBreadcrumb"));
    // At least one line's row; a long path wraps onto more lines.
    setMinimumHeight(48);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(0);
    auto *location = new QLabel;
    getBlackStyle(15).applyTo(location);
    row->addWidget(location);
    m_pathText = new QLabel;
    m_pathText->setObjectName(QStringLiteral("fileBreadcrumbPath"));
    m_pathText->setWordWrap(true);
    m_pathText->setTextFormat(Qt::RichText);
    m_pathText->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_pathText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    getBlackStyle(15).applyTo(m_pathText);
    connect(m_pathText, &QLabel::linkActivated, this, &FileBreadcrumb::folderChosen);
    row->addWidget(m_pathText, 1);
    row->addSpacing(12);
    row->addWidget(new FileOrder(fileSdk));
    row->addSpacing(12);
    m_mode = new QToolButton;
    m_mode->setObjectName(QStringLiteral("fileModeSwitch"));
    m_mode->setAutoRaise(true);
    m_mode->setCursor(Qt::PointingHandCursor);
    m_mode->setIconSize(QSize(16, 16));
    connect(m_mode, &QToolButton::clicked, this, [this] { m_fileSdk.isTableMode.set(!m_fileSdk.isTableMode.value()); });
    row->addWidget(m_mode);
    fileSdk.isTableMode.bind(this, [this](bool table) {
        m_mode->setIcon(assetIcon(table ? QStringLiteral("file/icon_grid") : QStringLiteral("file/icon_list")));
    });
    bindTexts(this, [this, location] {
        location->setText(t().mine().currentLocation());
        rebuild();
    });
}

QStringList FileBreadcrumb::pieces() const
{
    return m_targets;
}

void FileBreadcrumb::setCurrentPath(const QString &path)
{
    if (path == m_path && !m_targets.isEmpty())
        return;
    m_path = path;
    rebuild();
}

// One text, so that a long name wraps at any character instead of being cut.
void FileBreadcrumb::rebuild()
{
    m_targets = pieceTargets(m_path.isEmpty() ? QStringLiteral("/") : m_path);
    const QColor ink = getBlackStyle(15, 700).color;
    QString html;
    for (int i = 0; i < m_targets.size(); ++i) {
        if (i > 0)
            html += QStringLiteral(" / ");
        const QString name = i == 0 ? t().file().allFiles() : m_targets[i].section(u'/', -1);
        html += breadcrumbLink(m_targets[i], name, ink);
    }
    m_pathText->setText(html);
}
