#include "nas_pc/pages/file/file_breadcrumb.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_order.h"
#include "nas_pc/pages/file/file_sdk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace {

using nas_file_manager::i18n::t;

// A bold piece of the path that opens its folder when clicked.
class BreadcrumbPiece : public ElidedLabel
{
public:
    BreadcrumbPiece(const QString &text, std::function<void()> onTap)
        : ElidedLabel(text)
        , m_onTap(std::move(onTap))
    {
        setTextFormat(Qt::PlainText);
        setCursor(Qt::PointingHandCursor);
        getBlackStyle(15, 700).applyTo(this);
        setAccessibleName(text);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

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
    setFixedHeight(48);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *location = new QLabel;
    getBlackStyle(15).applyTo(location);
    row->addWidget(location);
    m_pathRow = new QHBoxLayout;
    m_pathRow->setSpacing(0);
    row->addLayout(m_pathRow, 1);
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

QList<QWidget *> FileBreadcrumb::pieces() const
{
    return m_pieces;
}

void FileBreadcrumb::setCurrentPath(const QString &path)
{
    if (path == m_path && !m_pieces.isEmpty())
        return;
    m_path = path;
    rebuild();
}

void FileBreadcrumb::rebuild()
{
    while (QLayoutItem *item = m_pathRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_pieces.clear();
    const QStringList targets = pieceTargets(m_path.isEmpty() ? QStringLiteral("/") : m_path);
    for (int i = 0; i < targets.size(); ++i) {
        if (i > 0) {
            auto *separator = new QLabel(QStringLiteral(" / "));
            getBlackStyle(15).applyTo(separator);
            m_pathRow->addWidget(separator);
        }
        const QString target = targets[i];
        const QString text = i == 0 ? t().file().allFiles() : target.section(u'/', -1);
        auto *piece = new BreadcrumbPiece(text, [this, target] { emit folderChosen(target); });
        m_pathRow->addWidget(piece, i == targets.size() - 1 ? 1 : 0);
        m_pieces.append(piece);
    }
    m_pathRow->addStretch(1);
}
