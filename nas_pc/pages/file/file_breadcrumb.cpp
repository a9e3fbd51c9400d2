/*
 * Shows the current folder as a row of links, one for each folder from the root down, next to the
 * sort control and the switch between table and grid. setCurrentPath stores the path and rebuild
 * turns it into one rich text whose links carry full paths; clicking one emits folderChosen. The
 * text depends on the path, the language and the width of the label, so a change in any of them
 * leads back to rebuild.
 */
#include "nas_pc/pages/file/file_breadcrumb.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/breadcrumb_link.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_order.h"
#include "nas_pc/pages/file/file_sdk.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QTextBoundaryFinder>
#include <QToolButton>

#include <algorithm>

using nas_file_manager::i18n::t;

namespace {

// Whether a piece of `name` that a line may not break (a word; one character
// of Chinese) is wider than `room`.
bool hasWordWiderThan(const QString &name, const QFontMetrics &metrics, int room)
{
    // Only the pieces between line breaks count, because the label wraps. With a room of 100, a
    // name of two words 60 and 55 wide passes although the whole is wider. Trimming drops the
    // space at the end of a piece, which needs no room at a line's end.
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, name);
    qsizetype start = 0;
    for (qsizetype at = breaks.toNextBoundary(); at != -1; at = breaks.toNextBoundary()) {
        if (metrics.horizontalAdvance(name.mid(start, at - start).trimmed()) > room)
            return true;
        start = at;
    }
    return false;
}

} // namespace

QStringList FileBreadcrumb::pieceTargets(const QString &path)
{
    // The root always comes first, and empty pieces are skipped: "/a/b/" gives "/", "/a" and
    // "/a/b".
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
    // Ignored keeps a long path from widening the row. The width comes from the layout alone, so
    // the text set by rebuild cannot change the width that rebuild measured.
    m_pathText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    getBlackStyle(15).applyTo(m_pathText);
    connect(m_pathText, &QLabel::linkActivated, this, &FileBreadcrumb::folderChosen);
    m_pathText->installEventFilter(this);
    row->addWidget(m_pathText, 1);
    row->addSpacing(12);
    row->addWidget(new FileOrder(fileSdk));
    row->addSpacing(12);
    m_mode = new QToolButton;
    m_mode->setObjectName(QStringLiteral("fileModeSwitch"));
    m_mode->setAutoRaise(true);
    m_mode->setCursor(Qt::PointingHandCursor);
    m_mode->setIconSize(QSize(16, 16));
    // The click only changes the shared value; the binding below sets the icon, also when the mode
    // is changed elsewhere.
    connect(m_mode, &QToolButton::clicked, this, [this] { m_fileSdk.isTableMode.set(!m_fileSdk.isTableMode.value()); });
    row->addWidget(m_mode);
    fileSdk.isTableMode.bind(this, [this](bool table) {
        // The icon shows the mode a click leads to, not the present one.
        m_mode->setIcon(assetIcon(table ? QStringLiteral("file/icon_grid") : QStringLiteral("file/icon_list")));
    });
    bindTexts(this, [this, location] {
        location->setText(t().mine().currentLocation());
        // The name of the root is translated, so the path has to be built again with the other
        // texts.
        rebuild();
    });
}

QStringList FileBreadcrumb::pieces() const
{
    return m_targets;
}

void FileBreadcrumb::setCurrentPath(const QString &path)
{
    // The second test lets a first call with an empty path through while nothing has been built
    // yet; rebuild then shows the root.
    if (path == m_path && !m_targets.isEmpty())
        return;
    m_path = path;
    rebuild();
}

// One text, so that a long path wraps between the words of its names; a name
// with a word wider than the row is cut short, and the whole path is the tooltip.
void FileBreadcrumb::rebuild()
{
    m_targets = pieceTargets(m_path.isEmpty() ? QStringLiteral("/") : m_path);
    const QColor ink = getBlackStyle(15, 700).color;
    QFont bold = m_pathText->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Before the first layout the label may have no width; the room stays at least 1.
    const int room = std::max(m_pathText->contentsRect().width(), 1);
    QString html;
    QStringList names;
    bool cut = false;
    for (int i = 0; i < m_targets.size(); ++i) {
        if (i > 0)
            html += QStringLiteral(" / ");
        // The root has no name of its own; for the others the last piece is shown, "b" for "/a/b".
        const QString name = i == 0 ? t().file().allFiles() : m_targets[i].section(u'/', -1);
        const bool tooWide = hasWordWiderThan(name, metrics, room);
        cut = cut || tooWide;
        html += breadcrumbLink(m_targets[i], tooWide ? metrics.elidedText(name, Qt::ElideRight, room) : name, ink,
                               CrumbBreaks::betweenWords);
        // The uncut name is kept, so the tooltip can give in full what the row shortens.
        names << name;
    }
    m_pathText->setText(html);
    m_pathText->setToolTip(cut ? names.join(QStringLiteral(" / ")) : QString());
}

bool FileBreadcrumb::eventFilter(QObject *watched, QEvent *event)
{
    // The room of the path decides which names are cut.
    if (watched == m_pathText && event->type() == QEvent::Resize)
        rebuild();
    // The event is passed on, so the label still handles its own resize.
    return QWidget::eventFilter(watched, event);
}
