/*
 * Shows one folder and keeps it current. Opening the view obtains the folder's state and loads its
 * first page, and a stack then shows a spinner, an error with a retry button, or the content as
 * table, grid or empty notice. Changes of the rows or the view mode go through showContent, which
 * picks the page anew. Events from the bus reload the folder when they concern it, and the root
 * folder also handles the removal of a USB drive. The loads are coroutines, so the view or its
 * state may be gone when they resume.
 */
#include "nas_pc/pages/file/file_list.h"

#include "nas_core/image/image_cache.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_empty.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/file_table.h"
#include "nas_pc/pages/file/unplug_back_step.h"
#include "nas_pc/pages/file/usb_model.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/notification/notification.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using nas_file_manager::i18n::t;

QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // /a/b gives /a, while /a and a path without any slash both give the root.
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QStringList partitionPaths(const QList<SdkFileUsbPart> &parts)
{
    QStringList paths;
    for (const SdkFileUsbPart &part : parts)
        paths.append(part.absolutePath());
    return paths;
}

QWidget *newCentred(QWidget *child)
{
    // The box has no parent yet; the layout it is added to takes it over.
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->addStretch(1);
    column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

} // namespace

FileList::FileList(FileSdk &fileSdk, QString path, FolderRouteArgs args, QWidget *parent)
    : QWidget(parent)
    , m_fileSdk(fileSdk)
    , m_path(std::move(path))
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("fileList"));
    m_keep = fileSdk.openFolder(m_path);
    FileState &state = *m_keep;
    m_state = &state;
    state.isUsb = args.isUsb;
    state.hasCorvelM3u8File = args.hasCorvelM3u8File;
    // The guarded pointer lets the state ask this even after the view has been destroyed, and the
    // answer is then false.
    state.isShowing = [view = QPointer<FileList>(this)] { return view && view->isVisible(); };
    Log::i(QStringLiteral("state.isUsb : %1").arg(state.isUsb));

    m_spinner = newCentred(new Spinner(32, QColor::fromRgb(AppTheme::kPrimary)));
    m_stack->addWidget(m_spinner);

    auto *errorBox = new QWidget;
    auto *errorColumn = new QVBoxLayout(errorBox);
    errorColumn->setSpacing(16);
    m_errorText = new QLabel;
    m_errorText->setObjectName(QStringLiteral("fileError"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    get606266Style(15).applyTo(m_errorText);
    auto *retry = new MyButton(QString(), [this] { loadFirstPage(); }, MyButton::filled(14));
    retry->setObjectName(QStringLiteral("fileRetry"));
    errorColumn->addWidget(m_errorText);
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    bindTexts(errorBox, [this, retry] {
        showFailure();
        retry->setText(t().login().retry());
    });
    m_error = newCentred(errorBox);
    m_stack->addWidget(m_error);

    m_fileSdk.isTableMode.bind(this, [this](bool) { showContent(); });
    connect(&state.dataList, &ObservableSignals::changed, this, [this] {
        // Only a change between empty and not empty changes the widget shown.
        showContent();
    });
    m_subscriptions.push_back(NasEventBus::on<BusEvent>([this](const BusEvent &event) { onEvent(event); }));
    loadFirstPage();
}

FileList::~FileList()
{
    // The subscriptions go first, before the state that their handler works on is closed.
    m_subscriptions.clear();
    if (m_state)
        m_state->close();
    m_eventNum = 0;
}

QWidget *FileList::shown() const
{
    return m_stack->currentWidget();
}

QCoro::Task<> FileList::loadFirstPage()
{
    // Both are watched because either can be destroyed during the wait; touching a member
    // afterwards without the check would then crash.
    const QPointer<FileList> self(this);
    const QPointer<FileState> state = m_state;
    m_loading = true;
    showContent();
    co_await state->reload(0);
    if (!self || !state)
        co_return;
    // Has to be cleared before showContent, which otherwise goes on showing the spinner.
    m_loading = false;
    if (listingFailed())
        Log::i(QStringLiteral("folder not loaded: ") + m_path);
    showContent();
}

// A first page that did not arrive stays marked for fetching. Its error shows
// in place of an empty list, and in place of the rows of a folder that the
// device says is gone (a refresh after it was deleted elsewhere).
bool FileList::listingFailed() const
{
    // Needs a live state, which the callers check beforehand. A page that is still loading does
    // not count as failed, since its outcome is open.
    const auto &pages = m_state->pages;
    if (pages.empty() || !pages.front()->dirty || pages.front()->loading)
        return false;
    return m_state->dataList.isEmpty() || m_state->isGone();
}

void FileList::showContent()
{
    if (!m_state)
        return;
    // Loading comes before failure, and failure before content, so a retry replaces the error with
    // the spinner at once.
    if (m_loading) {
        m_stack->setCurrentWidget(m_spinner);
        return;
    }
    if (listingFailed()) {
        showFailure();
        m_stack->setCurrentWidget(m_error);
        return;
    }
    enum class Kind { table, grid, empty };
    const Kind wanted = m_state->dataList.isEmpty() ? Kind::empty
                        : m_fileSdk.isTableMode.value() ? Kind::table
                                                        : Kind::grid;
    // The names are indexed by the enum's value and must stay in its order.
    const char *names[] = {"table", "grid", "empty"};
    const QString name = QString::fromLatin1(names[int(wanted)]);
    // The widget is kept while its kind stays the same, so rows that arrive or change do not
    // rebuild the view and lose its scroll position.
    if (m_content && m_content->property("fileContent").toString() == name) {
        m_stack->setCurrentWidget(m_content);
        return;
    }
    if (m_content) {
        m_stack->removeWidget(m_content);
        // Deletion waits for the event loop, so that a handler of the old view that led here can
        // still return.
        m_content->deleteLater();
    }
    switch (wanted) {
    case Kind::table: m_content = new FileTable(*m_state); break;
    case Kind::grid: m_content = new FileGrid(*m_state); break;
    case Kind::empty: m_content = new FileEmpty(m_fileSdk, m_path); break;
    }
    m_content->setProperty("fileContent", name);
    m_stack->addWidget(m_content);
    m_stack->setCurrentWidget(m_content);
}

// The device's own word for why the folder did not list (a folder gone is
// "File does not exist"), as its toast said.
void FileList::showFailure()
{
    // Without a stored reason the text falls back to the general network error.
    m_errorText->setText(m_state && !m_state->failure.isEmpty() ? FileState::failureText(m_state->failure)
                                                                : t().task().networkError());
}

QCoro::Task<> FileList::reload(bool clearImages)
{
    // After the waits only this local pointer is used and no member, so the view itself may
    // disappear in the meantime.
    const QPointer<FileState> state = m_state;
    // Picture keys are made of uname and path, not of the content, so a file that takes over
    // another's path could otherwise show the old picture.
    if (clearImages)
        co_await ImageCache::instance().clear();
    if (state)
        co_await state->reloadAll();
}

void FileList::onEvent(const BusEvent &event)
{
    if (dynamic_cast<const FolderCreateEvent *>(&event) || dynamic_cast<const FileRemoveEvent *>(&event)
        || dynamic_cast<const FileUnzipEvent *>(&event) || dynamic_cast<const FileRemoveShare *>(&event)
        || dynamic_cast<const AddToShareSuccessEvent *>(&event)) {
        reload(false);
    } else if (const auto *copy = dynamic_cast<const FileCopyEvent *>(&event)) {
        reload(copy->target != m_path);
    } else if (const auto *move = dynamic_cast<const FileMoveEvent *>(&event)) {
        // Both ends of a move are affected: moving /a/x to /b reloads the views of /a and /b. Only
        // the first source is looked at, which relies on all the sources coming from one folder.
        const bool here = move->target == m_path || (!move->sources.isEmpty() && parentOf(move->sources.first()) == m_path);
        if (here)
            reload(false);
    } else if (const auto *upload = dynamic_cast<const FileUploadEvent *>(&event)) {
        if (upload->target == m_path)
            reload(false);
    } else if (const auto *import = dynamic_cast<const CloudImportEvent *>(&event)) {
        if (import->targets.contains(m_path))
            reload(false);
    } else if (const auto *rename = dynamic_cast<const FileRenameEvent *>(&event)) {
        // The cached pictures are cleared as well, because a renamed file may now have a path that
        // another file had before.
        if (!rename->sources.isEmpty() && parentOf(rename->sources.first()) == m_path)
            reload(true);
    } else if (const auto *usb = dynamic_cast<const UsbChangedEvent *>(&event)) {
        onUsbChanged(usb->data);
    }
}

void FileList::onUsbChanged(const QString &data)
{
    Log::i(QStringLiteral("UsbChangedEvent  event.data :%1  eventNum :%2  widget.path:%3").arg(data).arg(m_eventNum).arg(m_path));
    // Only the root view reacts, and only to the first removal. When a drive with two partitions
    // reports remove_/dev/sda1 and remove_/dev/sda2, the second finds the counter at 1 and is
    // ignored; an add event sets it back to 0.
    if (data.startsWith(u"remove_/dev/") && m_eventNum == 0 && m_path == u"/") {
        ++m_eventNum;
        leaveRemovedDrive();
    } else if (data.startsWith(u"add_/dev")) {
        reload(false);
        m_eventNum = 0;
    }
}

bool FileList::listsUsb() const
{
    if (!m_state)
        return false;
    // A folder opened by its path is not marked; its entries tell.
    const auto &rows = m_state->dataList.items();
    return m_state->isUsb || std::any_of(rows.begin(), rows.end(), [](const SdkFileItem &row) { return row.isUSB(); });
}

QCoro::Task<> FileList::leaveRemovedDrive()
{
    const QPointer<FileList> self(this);
    const QPointer<UsbModel> usb = &m_fileSdk.usbModel;
    // The partitions known so far are copied before loadData, because the list is read again
    // afterwards for those still mounted, and the comparison needs both.
    DriveRemoval removal{partitionPaths(usb->usbParts.value()), {}};
    // Unread, no drive counts as still mounted.
    if (co_await usb->loadData() && usb)
        removal.mounted = partitionPaths(usb->usbParts.value());
    // What follows uses members and the widget itself, so it must not run once the view is gone.
    if (!self)
        co_return;
    closeWhatShowsTheDrive(*this, removal);
    if (FileNavigator *folders = FileNavigator::of(this)) {
        const QStringList stack = folders->paths();
        // Looks through the open folders for one on the removed drive. The path alone may not
        // tell, so took also learns whether the view lists USB entries; a page that is not a
        // FileList counts as not listing them. The root is left out because it is where the user
        // is sent back to.
        const bool onTheDrive = std::any_of(stack.begin(), stack.end(), [folders, &removal](const QString &path) {
            const auto *view = qobject_cast<const FileList *>(folders->view(path));
            return path != u"/" && removal.took(path, view && view->listsUsb());
        });
        if (onTheDrive)
            folders->popUntilPath(QStringLiteral("/"));
    }
    if (m_state)
        m_state->resetExclude();
    // The root is listed again last, so that the removed drive disappears from its rows.
    reload(false);
}
