/*
 * Builds two filter panels over the film list, one for content types and genre tags and one for
 * picture quality. open() shows a panel through the page's DialogHost. Choosing an entry starts a
 * coroutine that loads the first page of matching films with getAllList() and hands it to the
 * Choice callback together with the filter. On its first show a panel moves the focus to the entry
 * of the given focusIndex, and FilterKeyNavigation then handles the arrow keys, so it must be
 * given the rows in the order they have on screen.
 */
#include "nas_pc/pages/poster/filter_panels.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/film_list_rules.h"
#include "nas_pc/pages/poster/filter_key_navigation.h"
#include "nas_pc/pages/poster/poster_background.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_pc/pages/poster/tag_item_widget.h"

#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

constexpr QSize kFixedEntrySize{200, 55};
constexpr int kGenreColumns = 2;
constexpr int kQualityColumns = 3;
constexpr int kPanelFallbackHeight = 680;

// Dark, with the list page showing faintly through.
void paintFilterPanel(QWidget *panel)
{
    QPainter painter(panel);
    painter.fillRect(panel->rect(), QColor(18, 20, 26, 242));
}

int panelHeight(const QWidget *panel)
{
    // A panel is created without a parent, and until it gets one the fallback height stands in.
    return panel->parentWidget() ? panel->parentWidget()->height() : kPanelFallbackHeight;
}

// The tags as the grid shows them, `columns` to a row.
void addTagRows(FilterKeyNavigation &keys, const std::vector<TagItemWidget *> &tags, int columns)
{
    // Seven tags in 3 columns become rows of 3, 3 and 1; the min() keeps the last range from
    // running past the end.
    for (std::size_t first = 0; first < tags.size(); first += std::size_t(columns))
        keys.addRow(std::vector<QWidget *>(tags.begin() + std::ptrdiff_t(first),
                                           tags.begin() + std::ptrdiff_t(std::min(tags.size(), first + std::size_t(columns)))));
}

DialogOptions leftPanelOptions(const QString &tag)
{
    return {.tag = tag, .keepSingle = true, .alignment = Qt::AlignLeft | Qt::AlignVCenter, .maskColor = Qt::transparent};
}

// Loads the first page of a choice and hands it over; the panel may be gone
// by then. The panel still open is closed after the hand-over.
QCoro::Task<> handOverTagChoice(int contentType, QString name, QString title, DialogTagListWidget::Choice onChoice,
                                QPointer<DialogTagListWidget> panel)
{
    // The parameters are taken by value because the coroutine goes on after its caller has
    // returned. The QPointer turns null if the panel is destroyed during the wait.
    FilmListPage page = co_await DialogTagListWidget::getAllList(contentType, name);
    // Missing films are handed over as an empty list, so the callback needs no case of its own for
    // them.
    onChoice(contentType, name, title, page.total, page.films.value_or(std::vector<SdkFilmsDetailList>{}));
    // The genre tags pass a null panel, which skips the dismissal here; the fixed entries pass the
    // panel itself.
    if (panel)
        if (DialogHost *host = DialogHost::of(panel))
            host->dismiss(DialogTagListWidget::kTag);
}

QCoro::Task<> handOverQualityChoice(QString name, DialogImageQualityWidget::Choice onChoice)
{
    FilmListPage page = co_await DialogImageQualityWidget::getAllList(-1, name);
    onChoice(-1, name, page.total, page.films.value_or(std::vector<SdkFilmsDetailList>{}));
}

QCoro::Task<FilmListPage> firstPageOf(int contentType, QString tagName, bool marked)
{
    // A load without a result becomes a default page, so the callers have no failure to handle.
    auto loading = loadFilmListPage(0, poster::kFilmPageSize, poster::tagListFilter(contentType, tagName), marked);
    co_return (co_await std::move(loading)).value_or(FilmListPage{});
}

} // namespace

DialogTagListWidget::DialogTagListWidget(PosterWallSdk &sdk, int focusIndex, Choice onChoice, QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
    , m_focusIndex(focusIndex)
    , m_onChoice(std::move(onChoice))
{
    setObjectName(QStringLiteral("tagListPanel"));
    // Lets the panel itself hold the focus, so that arrow keys reach the navigation before an
    // entry is focused.
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = posterScrollArea(this);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll);
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(30, 40, 30, 40);
    column->setSpacing(12);
    m_scroll->setWidget(list);

    auto *keys = new FilterKeyNavigation(this, m_scroll);
    // Adds the entry to the layout and to the navigation in one step, which keeps the two orders
    // alike. Each fixed entry is a row of its own.
    const auto fixedRow = [this, column, keys](int code, int contentType, std::function<QString()> text) {
        FilterEntry *entry = addFixed(code, contentType, std::move(text));
        column->addWidget(entry, 0, Qt::AlignHCenter);
        keys->addRow({entry});
    };
    fixedRow(FocusCode::all, 0, [] { return t().poster().all(); });
    fixedRow(FocusCode::movies, 1, [] { return t().poster().movies(); });
    fixedRow(FocusCode::tvShows, 2, [] { return t().poster().tvShows(); });
    auto *genres = new QGridLayout;
    genres->setHorizontalSpacing(20);
    genres->setVerticalSpacing(12);
    // Read once, while building: the panel does not follow later changes of the tag list.
    const auto &tags = m_sdk.contentTagList.items();
    for (int i = 0; i < int(tags.size()); ++i) {
        // A genre is chosen by name with content type -1, whereas the fixed entries pass 0 to 3
        // with an empty name. The returned task is dropped on purpose, as a QCoro task runs on
        // without its handle.
        auto *tag = new TagItemWidget(
            m_sdk, i, tags[std::size_t(i)],
            [this](QString name) { handOverTagChoice(-1, name, name, m_onChoice, nullptr); },
            [this] { highlightOnly(nullptr); });
        genres->addWidget(tag, i / kGenreColumns, i % kGenreColumns);
        m_tags.push_back(tag);
    }
    // Has to come before the notMatched row, so that Down from the last line of tags leads there.
    addTagRows(*keys, m_tags, kGenreColumns);
    column->addLayout(genres);
    fixedRow(FocusCode::notMatched, 3, [] { return t().poster().notMatched(); });
    column->addStretch();
}

void DialogTagListWidget::open(QWidget *page, PosterWallSdk &sdk, int focusIndex, Choice onChoice)
{
    // Without a host no panel is created and onChoice is not called.
    if (DialogHost *host = DialogHost::of(page))
        host->show(new DialogTagListWidget(sdk, focusIndex, std::move(onChoice)), leftPanelOptions(kTag));
}

QCoro::Task<FilmListPage> DialogTagListWidget::getAllList(int contentType, QString tagName)
{
    return firstPageOf(contentType, tagName, true);
}

FilterEntry *DialogTagListWidget::addFixed(int code, int contentType, std::function<QString()> text)
{
    auto *entry = new FilterEntry(text, kFixedEntrySize);
    // focusOnOpen() reads this property back to find the entry to focus.
    entry->setProperty("focusCode", code);
    entry->setHighlight(false);
    // This filter only follows the focus for the highlight. The navigation installs its own on the
    // same entry and lets focus events pass, so both work side by side.
    entry->installEventFilter(this);
    connect(entry, &HoverTile::hoverChanged, this, [this, entry](bool hover) {
        if (hover)
            highlightOnly(entry);
        else
            entry->setHighlight(false);
    });
    connect(entry, &HoverTile::clicked, this, [this, code, contentType, text] {
        // Stored at the click, before the page has loaded. The title is also made now, by text(),
        // and so is in the language of the moment.
        m_sdk.focusIndex = code;
        handOverTagChoice(contentType, {}, text(), m_onChoice, this);
    });
    m_fixed.push_back(entry);
    return entry;
}

void DialogTagListWidget::highlightOnly(FilterEntry *entry)
{
    // Null matches no entry and so turns every fixed highlight off, as the genre tags ask for.
    for (FilterEntry *fixed : m_fixed)
        fixed->setHighlight(fixed == entry);
}

bool DialogTagListWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        if (auto *entry = qobject_cast<FilterEntry *>(watched))
            entry->setHighlight(event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

int DialogTagListWidget::openingScroll() const
{
    // Goes by the shared m_sdk.focusIndex. Above 12, or for notMatched, the list opens at its end;
    // from 7 to 12 it opens half a window down, but no further than the end: with a window of 1000
    // and a maximum of 300 the result is 300. Otherwise it stays at the top.
    const int end = m_scroll->verticalScrollBar()->maximum();
    if (m_sdk.focusIndex == FocusCode::notMatched || m_sdk.focusIndex > 12)
        return end;
    if (m_sdk.focusIndex > 6)
        return std::min(end, window()->height() / 2);
    return 0;
}

void DialogTagListWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show counts, so coming back from hidden keeps the user's focus and scroll
    // position. The zero timer puts the work off until the event loop runs again, after the
    // current show handling, and is dropped if the panel is destroyed first.
    if (!std::exchange(m_opened, true))
        QTimer::singleShot(0, this, &DialogTagListWidget::focusOnOpen);
}

void DialogTagListWidget::focusOnOpen()
{
    // The panel takes the focus first and keeps it when no entry matches m_focusIndex; the first
    // arrow key then goes to the first entry.
    setFocus(Qt::OtherFocusReason);
    for (FilterEntry *entry : m_fixed)
        if (entry->property("focusCode").toInt() == m_focusIndex) {
            entry->setFocus(Qt::OtherFocusReason);
            // Lit also while the window waits for its activation.
            entry->setHighlight(true);
        }
    for (TagItemWidget *tag : m_tags)
        if (tag->index() == m_focusIndex)
            tag->setFocus(Qt::OtherFocusReason);
    if (const int target = openingScroll(); target > 0) {
        // No start value is set, so the slide begins at the bar's current position. The animation
        // deletes itself when it ends.
        auto *slide = new QPropertyAnimation(m_scroll->verticalScrollBar(), "value", this);
        slide->setDuration(500);
        slide->setEasingCurve(QEasingCurve::InOutCubic);
        slide->setEndValue(target);
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

QSize DialogTagListWidget::sizeHint() const
{
    return {kWidth, panelHeight(this)};
}

void DialogTagListWidget::paintEvent(QPaintEvent *)
{
    paintFilterPanel(this);
}

DialogImageQualityWidget::DialogImageQualityWidget(PosterWallSdk &sdk, int focusIndex, Choice onChoice, QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
    , m_focusIndex(focusIndex)
{
    setObjectName(QStringLiteral("qualityPanel"));
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(42, 96, 75, 0);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(7);
    grid->setVerticalSpacing(16);
    const auto &qualities = m_sdk.imageQualityList.items();
    for (int i = 0; i < int(qualities.size()); ++i) {
        // Each tag's callback holds its own copy of onChoice, so the panel keeps no member for it.
        auto *tag = new TagItemWidget(m_sdk, i, qualities[std::size_t(i)],
                                      [onChoice](QString name) { handOverQualityChoice(name, onChoice); });
        grid->addWidget(tag, i / kQualityColumns, i % kQualityColumns);
        m_tags.push_back(tag);
    }
    // The navigation is a child of the panel and is deleted with it. It gets no scroll area, since
    // this panel has none.
    addTagRows(*new FilterKeyNavigation(this), m_tags, kQualityColumns);
    column->addLayout(grid);
    column->addStretch();
}

void DialogImageQualityWidget::open(QWidget *page, PosterWallSdk &sdk, int focusIndex, Choice onChoice)
{
    if (DialogHost *host = DialogHost::of(page))
        host->show(new DialogImageQualityWidget(sdk, focusIndex, std::move(onChoice)), leftPanelOptions(kTag));
}

QCoro::Task<FilmListPage> DialogImageQualityWidget::getAllList(int, QString tagName)
{
    // By tag name always; the device's records as they come, without marks.
    return firstPageOf(-1, tagName, false);
}

QSize DialogImageQualityWidget::sizeHint() const
{
    return {kWidth, panelHeight(this)};
}

void DialogImageQualityWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (std::exchange(m_opened, true))
        return;
    // Runs once, after the first show, like focusOnOpen() of the tag panel: the panel is the
    // fallback, and a tag with the wanted index takes the focus from it.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        for (TagItemWidget *tag : m_tags)
            if (tag->index() == m_focusIndex)
                tag->setFocus(Qt::OtherFocusReason);
    });
}

void DialogImageQualityWidget::paintEvent(QPaintEvent *)
{
    paintFilterPanel(this);
}
