/*
 * Shows a paged grid of films for one selection and lets a filter panel replace that selection
 * without leaving the page. The selection is a tag type and a tag name, which each page request
 * reads anew, while the title at opening depends on the focus index in the shared controller. A
 * panel's choice brings its first page with it, so the pager is reset with those films and asks
 * only for the pages that follow.
 */
#include "nas_pc/pages/poster/tags_list_page.h"

#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/film_list_rules.h"
#include "nas_pc/pages/poster/filter_panels.h"
#include "nas_pc/pages/poster/poster_background.h"
#include "nas_pc/pages/poster/poster_tag_images.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_sdk/log/log.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

using nas_file_manager::i18n::t;

namespace {

constexpr int kSortSize = 40;

} // namespace

// The base class only receives the callback here; it reads the selection members, which are
// initialised after the base, so it must not run before they exist.
TagsListPage::TagsListPage(const QVariant &arguments, QWidget *parent)
    : FilmGridPage([this](int page) { return getAllList(page); }, {.widthToHeight = 0.7}, parent)
{
    setObjectName(QStringLiteral("tagsListPage"));
    auto *titleLabel = new QLabel(this);
    getWhiteStyle(22, 500).applyTo(titleLabel);
    heading()->insertWidget(0, titleLabel);
    // The label follows the observable, so setting the title later, as a filter choice does, is
    // enough to update it.
    title.bind(this, [titleLabel](const QString &text) { titleLabel->setText(text); });

    auto *sort = new QToolButton(this);
    sort->setAutoRaise(true);
    // The button is created before the arguments are checked, because the resize handler uses it
    // even on a page that is about to go back.
    m_sort = sort;
    m_sort->setObjectName(QStringLiteral("sortButton"));
    m_sort->setCursor(Qt::PointingHandCursor);
    m_sort->setIcon(assetIcon(QStringLiteral("poster/icon_sort")));
    m_sort->setIconSize(QSize(kSortSize, kSortSize));
    m_sort->setFixedSize(kSortSize, kSortSize);
    m_sort->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    connect(m_sort, &QAbstractButton::clicked, this, &TagsListPage::openFilter);
    // The scroll listener: within 10 pixels of the end, the next page.
    connect(grid(), &FilmGrid::nearEnd, &pager(), &FilmListPager::loadNext);

    const QVariantMap args = arguments.toMap();
    // An empty map leaves the title unset and the controller's focus index as it was.
    if (args.isEmpty()) {
        Log::e(QStringLiteral("tag list opened without a selection"));
        goBackSoon(this);
        return;
    }
    // The focus index and the tag name have to be stored before the title is set, since the title
    // is derived from them. A missing focus index becomes 0.
    sdk().focusIndex = args.value(QStringLiteral("focusIndex")).toInt();
    m_tagType = args.value(QStringLiteral("tagType"), -1).toInt();
    m_tagName = args.value(QStringLiteral("tagName")).toString();
    m_pageType = args.value(QStringLiteral("pageType"), 0).toInt();
    title.set(getTagName());
}

QString TagsListPage::getTagName() const
{
    switch (sdk().focusIndex) {
    case FocusCode::all: return t().poster().all();
    case FocusCode::movies: return t().poster().movies();
    case FocusCode::tvShows: return t().poster().tvShows();
    case FocusCode::notMatched: return t().poster().notMatched();
    // Any other code belongs to a tag, so the title comes from the tag name in the UI's language.
    default: return poster::genreLabel(m_tagName);
    }
}

QCoro::Task<std::optional<FilmListPage>> TagsListPage::getAllList(int page)
{
    if (!m_tagName.isEmpty())
        Log::i(QStringLiteral("getAllList tagName ") + m_tagName);
    else
        Log::i(QStringLiteral("getAllList widget.tagType ") + QString::number(m_tagType));
    // The filter is built from the selection at the time of the call, so pages asked for after a
    // new choice already use that choice.
    return loadFilmListPage(page, poster::kFilmPageSize, poster::tagListFilter(m_tagType, m_tagName), true);
}

void TagsListPage::openFilter()
{
    // The panel's answer can arrive after this page has been closed; the guarded pointer then is
    // null and the choice is dropped.
    const QPointer<TagsListPage> self(this);
    // The genre panel passes a label for the title apart from the name used in the query; for a
    // quality one name serves as both. A page type other than 0 or 1 opens nothing.
    if (m_pageType == 0)
        DialogTagListWidget::open(this, sdk(), sdk().focusIndex,
                                  [self](int type, QString name, QString label, qint64 total, auto films) {
                                      if (self)
                                          self->applyChoice(type, name, label, total, std::move(films));
                                  });
    else if (m_pageType == 1)
        DialogImageQualityWidget::open(this, sdk(), sdk().focusIndex, [self](int type, QString name, qint64 total, auto films) {
            if (self)
                self->applyChoice(type, name, name, total, std::move(films));
        });
}

void TagsListPage::applyChoice(int tagType, const QString &tagName, const QString &title, qint64 total,
                               std::vector<SdkFilmsDetailList> films)
{
    Log::i(QStringLiteral("tagType :") + QString::number(tagType) + QStringLiteral("  tagName:") + tagName);
    // Type and name have to change before the pager is reset, or the next page could be requested
    // with the old selection.
    m_tagType = tagType;
    m_tagName = tagName;
    // The new films start at the top, whatever place the former selection was left at.
    position.set(0);
    this->title.set(title);
    pager().reset(total, std::move(films));
}

void TagsListPage::resizeEvent(QResizeEvent *event)
{
    FilmGridPage::resizeEvent(event);
    // The button is placed by hand at the left edge and centred: a page 840 high puts its top at
    // 400.
    m_sort->move(3, (height() - kSortSize) / 2);
    // Keeps the button above the grid, which would otherwise cover it and take its clicks.
    m_sort->raise();
}
