/*
 * Builds the search toolbar from the current selection and window width and runs its actions.
 * Selection changes, window resizes and the widget being shown all lead to rebuild, which discards
 * the buttons and creates those that searchToolbarLayout names. The More pop-up asks the same
 * function for its entries, so buttons and entries complement each other, and both ways end in the
 * same action methods. Move, copy and delete clear the selection once their task is done, which in
 * turn empties the toolbar.
 */
#include "nas_pc/pages/search/search_function_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/widget/common_file_action_widget.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/file/file_download_io.h"
#include "nas_pc/pages/file/file_function_bars.h"
#include "nas_pc/pages/file/file_more_button.h"
#include "nas_pc/pages/file/file_move.h"
#include "nas_pc/pages/file/file_remove.h"
#include "nas_pc/pages/search/search_action_rules.h"
#include "nas_pc/pages/search/search_sdk.h"
#include "nas_pc/pages/widgets/file_detail_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSet>

namespace {

using nas_file_manager::i18n::t;

constexpr int kButtonGap = 15;
const QColor kAccent(0x48, 0x87, 0xF8);
constexpr int kMoreMenuWidth = 110;

// Takes what follows the last slash: "/a/b.txt" gives "b.txt".
QString nameOf(const QString &path)
{
    return path.section(u'/', -1);
}

// The label is a function rather than a string, so that the text can be read again when the
// language changes.
struct ButtonLook
{
    const char *name;
    QString icon;
    std::function<QString()> label;
};

ButtonLook lookOf(SearchButton button)
{
    switch (button) {
    case SearchButton::download:
        return {"searchDownload", QStringLiteral("download/icon_aria2_drawer_download"), [] { return t().common().download(); }};
    case SearchButton::move:
        return {"searchMove", QStringLiteral("dialog/icon_dialog_move"), [] { return t().common().move(); }};
    case SearchButton::copy:
        return {"searchCopy", QStringLiteral("dialog/icon_dialog_copy"), [] { return t().common().copy(); }};
    case SearchButton::delete_:
        return {"searchDelete", QStringLiteral("photo/photo_d_del"), [] { return t().common().delete_(); }};
    case SearchButton::details:
    // More has no look here, since rebuild creates that button itself. Details leaves the switch
    // and gets the look returned below it, which also gives the function a value on every path.
    case SearchButton::more:
        break;
    }
    return {"searchDetails", QStringLiteral("dialog/icon_dialog_info"), [] { return t().common().details(); }};
}

MyButton *newSearchButton(SearchButton button, std::function<void()> onPressed)
{
    const ButtonLook look = lookOf(button);
    MyButton::Style style = MyButton::outlined(kAccent, 14);
    style.width = 100;
    style.height = 45;
    auto *widget = new MyButton(QString(), std::move(onPressed), style);
    widget->setObjectName(QString::fromLatin1(look.name));
    widget->setIcon(assetIcon(look.icon, kAccent));
    widget->setIconSize(QSize(16, 16));
    // Runs again on each language change, because a longer word may need a wider button. The style
    // is applied before measuring, as the size hint depends on it; 100 stays the least width.
    bindTexts(widget, [widget, label = look.label] {
        widget->setText(label());
        widget->ensurePolished();
        widget->setMinimumWidth(std::max(100, widget->sizeHint().width()));
    });
    return widget;
}

// Clears the selection once the operation `run` has completed.
void thenUnselect(QCoro::Task<> run, QPointer<SearchSdk> search)
{
    // The lambda captures nothing on purpose. Parameters are moved into the coroutine's frame and
    // survive its suspension, whereas captures would stay in the temporary lambda, which is gone
    // at the end of this statement.
    [](QCoro::Task<> run, QPointer<SearchSdk> search) -> QCoro::Task<> {
        co_await std::move(run);
        // The search may have been destroyed while the operation ran; the QPointer is null then.
        if (search)
            search->unselectAll();
    }(std::move(run), search);
}

} // namespace

// Hits can come from different folders, so "/a/x.txt" and "/b/x.txt" may be selected together, yet
// they would collide in one target folder. Names that differ only in case count as different.
bool hasSameNames(const QStringList &paths)
{
    QSet<QString> names;
    for (const QString &path : paths) {
        const QString name = nameOf(path);
        if (names.contains(name))
            return true;
        names.insert(name);
    }
    return false;
}

SearchFunctionWidget::SearchFunctionWidget(SearchSdk &search, QWidget *parent)
    : QWidget(parent)
    , m_search(search)
    , m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("searchFunctionWidget"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    connect(&search.selection, &ObservableSignals::changed, this, &SearchFunctionWidget::rebuild);
    rebuild();
}

// The layout's limits refer to the whole window, not to the room this toolbar has.
int SearchFunctionWidget::windowWidth() const
{
    return window()->width();
}

void SearchFunctionWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window is looked up on showing because the toolbar may have been placed in another one
    // since it was created. The filter moves along, so only the current window's resizes are
    // followed.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    // Catches up with the window's width, which may have changed before the filter was in place.
    rebuild();
}

bool SearchFunctionWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        rebuild();
    // The resize is only observed, never consumed, so the window still handles it.
    return QWidget::eventFilter(watched, event);
}

void SearchFunctionWidget::rebuild()
{
    // takeAt hands over the layout item, which has to be deleted here; the gaps are items without
    // a widget.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Gone from sight at once: the deletion waits for the event loop.
            widget->hide();
            // Not deleted directly, because rebuild may be running from within a click on one of
            // these very buttons.
            widget->deleteLater();
        }
        delete item;
    }
    // It pointed to a button just discarded. It stays null unless the new layout has More, and
    // openMore checks for that.
    m_more = nullptr;
    const SearchToolbarLayout layout = searchToolbarLayout(m_search.selection.value(), windowWidth());
    if (layout.buttons.empty())
        return;
    m_row->addSpacing(kButtonGap);
    for (const SearchButton button : layout.buttons) {
        QWidget *widget = nullptr;
        switch (button) {
        case SearchButton::download: widget = newSearchButton(button, [this] { download(); }); break;
        case SearchButton::move: widget = newSearchButton(button, [this] { move(); }); break;
        case SearchButton::copy: widget = newSearchButton(button, [this] { copy(); }); break;
        case SearchButton::delete_: widget = newSearchButton(button, [this] { remove(); }); break;
        case SearchButton::details: widget = newSearchButton(button, [this] { details(); }); break;
        case SearchButton::more: {
            auto *more = new QPushButton;
            more->setObjectName(QStringLiteral("searchMore"));
            dressMoreButton(more, {.height = 37, .arrow = {20, 10}, .arrowTint = kAccent, .iconGap = 5});
            connect(more, &QPushButton::clicked, this, &SearchFunctionWidget::openMore);
            m_more = more;
            widget = more;
            break;
        }
        }
        m_row->addWidget(widget);
        m_row->addSpacing(kButtonGap);
    }
    keepWholeLabels(m_row);
}

void SearchFunctionWidget::download()
{
    // Works on the rows instead of the paths, since a download also needs the size and whether the
    // hit is a file. The selection is kept afterwards.
    QList<DownloadItem> items;
    for (const SdkFileItem &row : m_search.selectedRows())
        items.append(DownloadItem{row.absolutePath(), row.isFile(), row.getInt("file_size"), std::nullopt});
    if (!items.isEmpty())
        downloadBatch(items);
}

void SearchFunctionWidget::move(bool checkNames)
{
    const QStringList paths = m_search.selection.value();
    if (paths.isEmpty())
        return;
    // All paths go to one target folder, so equal names are refused before a target is chosen, and
    // the selection stays for the user to change.
    if (checkNames && hasSameNames(paths)) {
        DialogUtil::showCommonNormalDialog(t().mine().reminder(), t().mine().sameFileNameCantBeMovedSameFolder());
        return;
    }
    thenUnselect(fileMove(paths), &m_search);
}

void SearchFunctionWidget::copy(bool checkNames)
{
    const QStringList paths = m_search.selection.value();
    if (paths.isEmpty())
        return;
    if (checkNames && hasSameNames(paths)) {
        DialogUtil::showCommonNormalDialog(t().mine().reminder(), t().mine().sameFileNameCantBeCopySameFolder());
        return;
    }
    thenUnselect(fileCopy(paths), &m_search);
}

// With defaultText the dialog content is left empty for fileRemove to deal with; otherwise the
// deletion text is passed. Either way a confirmation is requested.
void SearchFunctionWidget::remove(bool defaultText)
{
    const QStringList paths = m_search.selection.value();
    if (paths.isEmpty())
        return;
    thenUnselect(fileRemove(paths, {.needConfirm = true,
                                    .dialogContent = defaultText ? QString() : t().common().fileDeletion()}),
                 &m_search);
}

void SearchFunctionWidget::details()
{
    const std::vector<SdkFileItem> rows = m_search.selectedRows();
    // Shows the first row only; the layout offers details just for a single selected hit.
    if (!rows.empty())
        FileDetailWidget::show(rows.front());
}

void SearchFunctionWidget::openMore()
{
    DialogHost *host = DialogHost::of(this);
    if (!host || !m_more)
        return;
    std::vector<FileAction> actions;
    // Worked out afresh from the present selection and width, by the same rules as the buttons.
    for (const FileActionType type : searchToolbarLayout(m_search.selection.value(), windowWidth()).moreEntries)
        actions.push_back(UserActions::getFileAction(type));
    // The pop-up belongs to the dialog host and may outlive this toolbar, so its callback checks
    // the pointer before use.
    const QPointer<SearchFunctionWidget> self(this);
    auto *menu = new CommonFileActionWidget(std::move(actions), [self](const FileAction &action) {
        if (!self)
            return;
        // The pop-up closes before the action starts, so that a dialog opened by the action does
        // not appear while it is still up.
        if (DialogHost *dialogs = DialogHost::of(self))
            dialogs->dismiss(kMoreTag);
        self->runMoreEntry(action.type);
    }, kMoreMenuWidth);
    host->showAttached(m_more, menu, {.tag = kMoreTag, .placement = AttachPlacement::belowCentre});
}

// Turns an entry of the pop-up into the matching action. Copy and move run without the check for
// equal names, and delete leaves the dialog content empty; types that the layout never puts into
// the pop-up do nothing.
void SearchFunctionWidget::runMoreEntry(FileActionType type)
{
    switch (type) {
    case FileActionType::copy: copy(false); return;
    case FileActionType::move: move(false); return;
    case FileActionType::deletePhoto: remove(true); return;
    case FileActionType::detailPhoto: details(); return;
    default: return;
    }
}
