/*
 * Builds the favourites page and the section that hosts it. The page stacks rows, empty view,
 * spinner and error in one area, and showState() picks one from the list, the two load flags and
 * the refresh controller. A request from the controller runs refresh(), which awaits FavoriteSdk,
 * reports back to the controller, sets the flags and calls showState(). A change of the list, such
 * as a removal, reaches showState() through the changed signal.
 */
#include "nas_pc/pages/favorite/favorite_page.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/refresh/refresh_controller.h"
#include "nas_core/refresh/refresh_list.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/min_size.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/spinner.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/favorite/favorite_item_delegate.h"
#include "nas_pc/pages/favorite/favorite_list_view.h"
#include "nas_pc/pages/favorite/favorite_sdk.h"
#include "nas_pc/pages/file/file_images.h"
#include "nas_pc/pages/file/file_item_painter.h"
#include "nas_pc/pages/file/file_sdk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

// Kept outside the anonymous namespace because Q_INIT_RESOURCE declares a function and does not
// work inside a namespace.
static void initFavoriteImages()
{
    Q_INIT_RESOURCE(favorite_images);
}

namespace {

using nas_file_manager::i18n::t;

constexpr int kFavoriteMinWidth = 480;
constexpr int kFavoriteMinHeight = 680;

// Centres the child sideways only: it sits `top` pixels down and the stretch takes the height left
// below it.
QWidget *newFavoriteCentred(QWidget *child, int top)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, top, 0, 0);
    column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

// The two equal stretches centre the picture and text, and the extra 100 pixels below lift them
// about 50 above the middle.
QWidget *newFavoriteEmpty()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    column->addWidget(new LoadAssetImage(QStringLiteral("favorite/photo_no_num"), 300, 300), 0, Qt::AlignHCenter);
    auto *text = new QLabel;
    text->setObjectName(QStringLiteral("favoriteEmptyText"));
    get606266Style(16).applyTo(text);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addSpacing(100);
    column->addStretch(1);
    bindTexts(text, [text] { text->setText(t().mine().noShortcutYet()); });
    return box;
}

} // namespace

Favorite::Favorite(QWidget *parent)
    : QWidget(parent)
    , m_favorites(new FavoriteSdk(this))
    , m_refresh(new RefreshController(this))
{
    loadFileImages();
    // A function-local static runs its initialiser once per process, so the many pages a section
    // makes register the images a single time.
    static const bool imagesLoaded = [] {
        initFavoriteImages();
        return true;
    }();
    Q_UNUSED(imagesLoaded);
    FileSdk::put(Locator::instance());
    // The name is what the style sheet selects by, which keeps the white background off the child
    // widgets. A QWidget subclass paints a style sheet background only with WA_StyledBackground
    // set.
    setObjectName(QStringLiteral("favoritePage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#favoritePage{background:white;}"));

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("favoritePageContent"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("#favoritePageContent{background:white;}"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 0);
    column->setSpacing(0);
    column->addWidget(new TopHeaderWidget({}));
    column->addSpacing(25);
    auto *location = new QWidget;
    auto *locationRow = new QHBoxLayout(location);
    locationRow->setContentsMargins(0, 0, 0, 0);
    locationRow->setSpacing(0);
    auto *where = new QLabel;
    getBlackStyle(15).applyTo(where);
    auto *here = new QLabel;
    here->setObjectName(QStringLiteral("favoriteLocation"));
    get606266Style(15).applyTo(here);
    locationRow->addWidget(where);
    locationRow->addWidget(here);
    locationRow->addStretch(1);
    bindTexts(location, [where, here] {
        where->setText(t().mine().currentLocation());
        here->setText(t().main().shortcut());
    });
    column->addWidget(location);
    column->addSpacing(7);
    column->addWidget(newColumnHeader());

    auto *area = new QWidget;
    m_stack = new QStackedLayout(area);
    m_list = new FavoriteListView(*m_favorites);
    // The stack holds this wrapper and not the list itself, so switching to the rows, and
    // comparing with shown(), goes by m_rows.
    m_rows = new RefreshList(m_list, *m_refresh);
    m_stack->addWidget(m_rows);
    m_empty = newFavoriteEmpty();
    m_stack->addWidget(m_empty);
    m_spinner = newFavoriteCentred(new Spinner(32, QColor::fromRgb(AppTheme::kPrimary)), 200);
    m_stack->addWidget(m_spinner);
    auto *errorBox = new QWidget;
    auto *errorColumn = new QVBoxLayout(errorBox);
    errorColumn->setSpacing(16);
    auto *errorText = new QLabel;
    errorText->setAlignment(Qt::AlignCenter);
    get606266Style(15).applyTo(errorText);
    // Retry goes through the controller like the first load, so that refresh() and finishRefresh()
    // stay paired.
    auto *retry = new MyButton(QString(), [this] { m_refresh->refresh(); }, MyButton::filled(14));
    retry->setObjectName(QStringLiteral("favoriteRetry"));
    errorColumn->addWidget(errorText);
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    bindTexts(errorBox, [errorText, retry] {
        errorText->setText(t().task().networkError());
        retry->setText(t().login().retry());
    });
    m_error = newFavoriteCentred(errorBox, 200);
    m_stack->addWidget(m_error);
    column->addWidget(area, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MinSize(content, kFavoriteMinWidth, kFavoriteMinHeight));

    // The connections come before the first m_refresh->refresh() below; a request made earlier
    // would find no listener and the page would stay on its spinner.
    connect(m_refresh, &RefreshController::refreshRequested, this, &Favorite::refresh);
    // Favourites come in one answer: there is nothing more to load.
    connect(m_refresh, &RefreshController::loadRequested, this, [this] { m_refresh->finishLoad(true, true); });
    connect(&m_favorites->favorites, &ObservableSignals::changed, this, &Favorite::showState);
    // With an empty list and m_loaded still false this selects the spinner, which stays until the
    // first answer.
    showState();
    m_refresh->refresh();
}

QWidget *Favorite::newColumnHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("favoriteColumns"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(45);
    header->setStyleSheet(QStringLiteral("#favoriteColumns{border-bottom:1px solid %1;}").arg(FileItemLook::line().name()));
    auto *name = new QLabel(header);
    auto *time = new QLabel(header);
    auto *size = new QLabel(header);
    for (QLabel *label : {name, time, size})
        getBlackStyle(14).applyTo(label);
    bindTexts(header, [name, time, size] {
        name->setText(t().file().filename());
        time->setText(t().file().lastModifiedTime());
        size->setText(t().mine().fileSize());
    });
    // The titles stand over the columns of the rows, which share the width.
    class ColumnPlacer : public QObject
    {
    public:
        // The header is the parent, so the placer is deleted along with the widget and labels it
        // points to.
        ColumnPlacer(QWidget *header, QLabel *name, QLabel *time, QLabel *size)
            : QObject(header), m_header(header), m_labels{name, time, size}
        {
            header->installEventFilter(this);
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize) {
                const auto c = FavoriteItemDelegate::columns(m_header->width());
                const int h = m_header->height();
                // The name title starts at the left padding and not at nameLeft, the edge where
                // the name column begins.
                m_labels[0]->setGeometry(FavoriteItemDelegate::kLeftPadding, 0, c.nameLeft + c.nameWidth, h);
                m_labels[1]->setGeometry(c.timeLeft, 0, c.timeWidth, h);
                m_labels[2]->setGeometry(c.sizeLeft, 0, c.sizeWidth, h);
            }
            // False lets the header handle the event as usual; the filter only watches.
            return false;
        }

    private:
        QWidget *m_header;
        QLabel *m_labels[3];
    };
    new ColumnPlacer(header, name, time, size);
    return header;
}

void Favorite::refresh()
{
    // The page is passed as a parameter and not captured: parameters are copied into the coroutine
    // frame, while captures live in the lambda object, which is destroyed at the end of this
    // statement. The QPointer turns null if the page is deleted during the wait.
    [](QPointer<Favorite> self) -> QCoro::Task<> {
        const bool ok = co_await self->m_favorites->getFavoriteList();
        if (!self)
            co_return;
        // Reported before showState(), which asks isRefreshing(): were the refresh still counted
        // as running, a failed load would select the spinner instead of the error.
        self->m_refresh->finishRefresh(ok);
        self->m_loaded = true;
        // A failure counts only when there is nothing to show. If five rows are listed and a later
        // refresh fails, m_failed stays false and the rows remain.
        self->m_failed = !ok && self->m_favorites->favorites.isEmpty();
        // Needed even when the list did not change, because the flags just did.
        self->showState();
    }(this);
}

QWidget *Favorite::shown() const
{
    return m_stack->currentWidget();
}

// The order of the tests matters: rows win over any flag. With an empty list, no answer yet gives
// the spinner, a failed load the error, and a good one the empty view. Removing the last favourite
// after a good load therefore ends in the empty view.
void Favorite::showState()
{
    if (!m_favorites->favorites.isEmpty())
        m_stack->setCurrentWidget(m_rows);
    else if (!m_loaded || (m_failed && m_refresh->isRefreshing()))
        m_stack->setCurrentWidget(m_spinner);
    else if (m_failed)
        m_stack->setCurrentWidget(m_error);
    else
        m_stack->setCurrentWidget(m_empty);
}

FavoriteSection::FavoriteSection(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void FavoriteSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from the task bar shows the page it had.
    if (event->spontaneous() && m_page)
        return;
    // The page before goes after the events under way, which may be its own.
    if (m_page) {
        // Hidden at once, so that the old page takes no room in the layout beside the new one
        // until it is deleted.
        m_page->hide();
        m_page->deleteLater();
    }
    // Replaces the pointer right away, so page() does not return the page that waits for its
    // deletion.
    m_page = new Favorite;
    layout()->addWidget(m_page);
}
