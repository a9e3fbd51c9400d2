#include "everyday_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/navigator.h"
#include "nas_core/tests/language_switch_support.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/list_states.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/side_item.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/pages/file/file_list.h"
#include "nas_pc/pages/file/file_navigator.h"
#include "nas_pc/pages/file/file_page.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/preview/preview_image_view.h"
#include "nas_pc/pages/preview/preview_page.h"
#include "nas_pc/pages/preview/preview_picture_view.h"
#include "nas_pc/pages/search/search_page.h"
#include "nas_pc/pages/share/share_page.h"
#include "nas_pc/pages/video_player/media_kit_player_page.h"
#include "nas_pc/pages/video_player/player_kit_state.h"
#include "nas_sdk/database/local_storage.h"
#include "testing/demo/demo_album.h"
#include "testing/device/pan_drives.h"
#include "testing/device/zip_archive.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTest>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using nas_file_manager::i18n::t;

// Installs both openers and keeps the set they replace, which the destructor puts back. Both
// answer `hasApplication`, but only the one taking a path by reference records it in `opened`.
DesktopOpenStandIn::DesktopOpenStandIn(bool hasApplication)
{
    // The first opener captures `this`, so it may be called only while this object lives at the
    // same address; the deleted copy operations help to keep that true.
    m_replaced = DocFileDownload::setSystemOpeners({
        [this, hasApplication](const QString &path) {
            opened.append(path);
            return hasApplication;
        },
        [hasApplication](QString) -> QCoro::Task<bool> { co_return hasApplication; },
    });
}

DesktopOpenStandIn::~DesktopOpenStandIn()
{
    DocFileDownload::setSystemOpeners(m_replaced);
}

PickerStandIn::PickerStandIn(QStringList files, QString folder)
    : m_previous(LocalPickers::instance())
{
    LocalPickers::replace({[files]() -> QCoro::Task<QStringList> { co_return files; },
                           [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; },
                           [files](QString) -> QCoro::Task<std::optional<QString>> {
                               // `first()` must not be called on an empty list, so no files
                               // becomes `nullopt`, the answer of a cancelled picker.
                               if (files.isEmpty())
                                   co_return std::nullopt;
                               co_return files.first();
                           }});
}

PickerStandIn::~PickerStandIn()
{
    LocalPickers::replace(m_previous);
}

EverydayTest::EverydayTest()
{
    app.resize(1280, 800);
    // Documents are fetched into the download folder, as at the client's start.
    if (LocalStorage::downloadDirectory().isEmpty())
        await(LocalStorage::init());
}

EverydayTest::~EverydayTest()
{
    closeDialogs();
    // The device holds a bare pointer to `m_deviceClock`, which is destroyed right after this
    // body, so the pointer is withdrawn first.
    if (m_deviceClock)
        sdk.nas().setClock(nullptr);
}

void EverydayTest::runTheDeviceOnVirtualTime()
{
    m_deviceClock = std::make_unique<fixture::ManualClock>();
    // From the wall clock's reading on: what the device stamped so far stays in the past.
    m_deviceClock->advance(fixture::SystemClock().now());
    // Ownership stays with this fixture. From here the device's time moves only as `waitUntil`
    // advances it.
    sdk.nas().setClock(m_deviceClock.get());
}

// Takes the time from the clock the device itself runs on, so progress is not computed from a
// mixture of virtual and wall time.
void EverydayTest::advanceTheDeviceImports()
{
    fixture::advanceCloudTasks(content(), m_deviceClock ? m_deviceClock->now() : fixture::SystemClock().now());
}

// Tests `done` before it looks at the limit, so a zero limit still gives one try. Time moves in
// whole steps: a limit of 250 ms is tried at 0, 100, 200 and 300 ms. The default of 30 s means up
// to 301 tries.
bool EverydayTest::waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    // A short real wait at each step lets the answers of the loopback device arrive.
    for (std::chrono::milliseconds moved{0};; moved += 100ms) {
        if (processEventsUntil(done, 20ms))
            return true;
        if (moved >= limit)
            return false;
        // Both clocks take the same step, so client polling and timed device work stay in
        // proportion to each other.
        sdk.clock().advance(100ms);
        if (m_deviceClock)
            m_deviceClock->advance(100ms);
    }
}

Home *EverydayTest::openSection(int entry)
{
    // A main page already on top is reused, with whatever state its sections have; otherwise the
    // whole stack is replaced by a fresh one.
    if (app.navigator().current()->name() != u"/home")
        app.navigator().clearAndPush(u"/home"_s);
    auto *home = qobject_cast<Home *>(app.navigator().current()->page());
    QTest::mouseClick(home->sideMenu()->entry(entry), Qt::LeftButton);
    settle();
    return home;
}

// Walks down one folder at a time and throws when a step fails, because the fatal test assertions
// cannot be used in a function that returns a value.
FilePage *EverydayTest::openFolder(const QString &path)
{
    auto *page = qobject_cast<FilePage *>(openSection(Home::kFileSection)->sections()->currentWidget());
    if (!page)
        throw std::runtime_error("the Files section did not open");
    // The section may still show a folder opened earlier, so the walk starts from the root each
    // time.
    page->folders()->popUntilPath(u"/"_s);
    // Skipping empty parts drops the leading slash: "/Everyday" gives the single step "Everyday",
    // and "/" gives none and stays at the root.
    for (const QString &name : path.split(u'/', Qt::SkipEmptyParts)) {
        QAbstractItemView *view = nullptr;
        if (!waitUntil([&] { return (view = folderView(page)) && findRow(view, name).isValid(); }))
            throw std::runtime_error("no folder row " + name.toStdString());
        clickRow(view, name);
        // Without this wait the next name could be looked up in the list of the parent folder.
        if (!waitUntil([&] { return page->folders()->currentPath().endsWith(u'/' + name); }))
            throw std::runtime_error("the folder " + name.toStdString() + " did not open");
    }
    // The outcome is not checked: the page is returned even if its list is still loading, so
    // callers wait for the row they need.
    waitUntil([&] { return folderView(page) != nullptr; });
    return page;
}

// Null means "not ready yet", which lets callers use it inside a `waitUntil` condition. Fetch the
// view again after each change of folder, since another list may then be on top.
QAbstractItemView *EverydayTest::folderView(FilePage *page) const
{
    auto *list = qobject_cast<FileList *>(page->folders()->currentWidget());
    if (!list || list->isLoading() || !list->shown())
        return nullptr;
    return list->shown()->findChild<QAbstractItemView *>();
}

// Returns as soon as the query is sent, without waiting for results; the caller waits for the row
// it expects.
SearchPage *EverydayTest::searchFor(const QString &text)
{
    if (!clickButton(t().file().search()))
        return nullptr;
    settle();
    auto *search = qobject_cast<SearchPage *>(app.navigator().current()->page());
    if (!search)
        return nullptr;
    QTest::keyClicks(search->searchBox(), text);
    QTest::keyClick(search->searchBox(), Qt::Key_Return);
    return search;
}

QString EverydayTest::topRoute()
{
    return app.navigator().current() ? app.navigator().current()->name() : QString();
}

// `files` is both the source of what the device stores and the reference that `bytesOf` reads. Its
// first entry, "readme.txt", is also the row that `openEverydayFolder` waits for, so the list must
// not be empty.
EverydayFolderTest::EverydayFolderTest()
    : files{
          {u"readme.txt"_s, "Everyday notes\nsecond line\n"},
          {u"notes"_s, "no extension"},
          {u"photo.jpg"_s, demoAlbumPicture(1, kPhotoSize.width())},
          {u"pack.zip"_s, fixture::writeZip({{u"inside.txt"_s, "packed"}})},
      }
{
    content().addFolder(kOwner, kFolder);
    for (const auto &[name, bytes] : files)
        content().addFile(kOwner, kFolder + u'/' + name, bytes);
}

QAbstractItemView *EverydayFolderTest::openEverydayFolder()
{
    // Kept in the member so that tests can call `folderView(page)` later, after the list has
    // changed.
    page = openFolder(kFolder);
    QAbstractItemView *view = nullptr;
    if (!waitUntil([&] { return (view = folderView(page)) && findRow(view, files.front().first).isValid(); }))
        throw std::runtime_error("the everyday folder was not listed");
    return view;
}

void EverydayTest::backToTheFirstMainPage()
{
    // The cap of five presses turns a page that ignores Esc into a failed assertion below instead
    // of an endless loop.
    for (int presses = 0; presses < 5 && app.navigator().depth() > 1; ++presses) {
        pressKey(Qt::Key_Escape);
        settle();
    }
    ASSERT_EQ(app.navigator().names(), QStringList{u"/home"_s});
}

void EverydayTest::expectSharesToLoad()
{
    constexpr int kShareSection = 4;
    Home *home = openSection(kShareSection);
    auto *shares = qobject_cast<Share *>(home->sections()->currentWidget());
    ASSERT_NE(shares, nullptr);
    auto *states = shares->findChild<ListStates *>();
    ASSERT_NE(states, nullptr);
    // Any state other than `loading` ends the wait, so this shows that loading finished, not what
    // the list contains.
    EXPECT_TRUE(waitUntil([&] { return states->state() != ListStates::State::loading; }));
}

void EverydayTest::expectFilesToFollowALanguageSwitch()
{
    Home *home = openSection(Home::kFileSection);
    // The expected text is passed as a function so that it can be looked up again in the language
    // then in force.
    expectFollowsLanguageSwitch(home->sections()->currentWidget(), {[] { return t().common().upload(); }});
}

void EverydayFolderTest::importFromTheBaiduDrive(const QString &name)
{
    // A fatal assertion only leaves the function it stands in, so this wrapper is needed to stop
    // here when the start failed.
    ASSERT_NO_FATAL_FAILURE(startImportFromTheBaiduDrive(name));
    // The drive page asks after its tasks while the import runs.
    ASSERT_TRUE(waitUntil([&] { return content().space(kOwner).contains(kFolder + u'/' + name); }, 60s));
}

void EverydayFolderTest::startImportFromTheBaiduDrive(const QString &name)
{
    // A twentieth of the file a second.
    runTheDeviceOnVirtualTime();
    // The account is put straight into the device's content before the drive page opens, so no
    // binding dialog has to be played through.
    content().cloudAccounts.insert(u"Baidu"_s, fixture::DeviceContent::Json{
                                                   {"baidu_name", "baidu-user"}, {"msisdn", ""}, {"avatar_url", ""}});
    // The stack is rebuilt as main page, then drive page, so backing out of the drive leads to the
    // main page.
    app.navigator().clearAndPush(u"/home"_s);
    app.navigator().push(u"/home/cloud/baiduCloud"_s);
    settle();
    QAbstractItemView *drive = nullptr;
    ASSERT_TRUE(waitUntil([&] { return findRow(app.navigator().current()->page(), name, &drive).isValid(); }));
    ASSERT_TRUE(clickRow(drive, name));
    ASSERT_TRUE(clickButton(t().cloud().downloadTo()));
    // The chooser helper is a free function without access to the fixture's clocks, so it is
    // handed this wait.
    ASSERT_TRUE(chooseDeviceFolder(kFolder, [this](const std::function<bool()> &done) { return waitUntil(done); }));
    EXPECT_TRUE(waitUntil([] { return toastShown() == t().mine().taskIsCreatedSuccessfully(); }));
}

void EverydayFolderTest::pressCloudTaskFolderButton(const QString &tab)
{
    auto *tasks = app.navigator().current()->page()->findChild<QAbstractButton *>(u"cloudTasksButton"_s);
    ASSERT_NE(tasks, nullptr);
    QTest::mouseClick(tasks, Qt::LeftButton);
    settle();
    ASSERT_TRUE(clickButton(tab));
    QToolButton *folderButton = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The buttons are searched again on each try because the task list may still be filling.
        // There is no early exit from the loop, so the last visible match is the one pressed.
        for (auto *button : app.navigator().current()->page()->findChildren<QToolButton *>()) {
            if (button->isVisible() && button->toolTip() == t().onlineDownload().skipDownloadDir())
                folderButton = button;
        }
        return folderButton != nullptr;
    }));
    QTest::mouseClick(folderButton, Qt::LeftButton);
}

// An unknown name gives an empty array, which cannot be told from an empty file.
QByteArray EverydayFolderTest::bytesOf(const QString &name) const
{
    const auto file = std::ranges::find(files, name, &std::pair<QString, QByteArray>::first);
    return file == files.end() ? QByteArray() : file->second;
}

// Matches the display text exactly, in any column, and only among direct children of the view's
// root index, so nested tree rows are not found. On failure `*found` is left untouched. The index
// is not persistent: use it before the model changes.
QModelIndex findRow(QWidget *root, const QString &text, QAbstractItemView **found)
{
    // `findChildren` covers descendants only, so a `root` that is itself a view is added by hand,
    // in front.
    QList<QAbstractItemView *> views = root->findChildren<QAbstractItemView *>();
    if (auto *view = qobject_cast<QAbstractItemView *>(root))
        views.prepend(view);
    for (QAbstractItemView *view : views) {
        QAbstractItemModel *model = view->model();
        // Views on covered pages stay in the widget tree; skipping hidden ones avoids matching a
        // row the user cannot see.
        if (!model || !view->isVisible())
            continue;
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                const QModelIndex index = model->index(row, column, view->rootIndex());
                if (index.data(Qt::DisplayRole).toString() == text) {
                    if (found)
                        *found = view;
                    return index;
                }
            }
        }
    }
    return {};
}

namespace {

QPoint rowCentre(QAbstractItemView *view, const QModelIndex &index)
{
    // Scrolling comes first because `visualRect` is relative to the viewport's current scroll
    // position.
    view->scrollTo(index);
    return view->visualRect(index).center();
}

} // namespace

bool doubleClickRow(QAbstractItemView *view, const QString &text)
{
    const QModelIndex index = findRow(view, text);
    if (!index.isValid())
        return false;
    // Through the window, as the desktop delivers it: press, release, press,
    // release, of which Qt itself makes the double-click. The widget-level
    // helper sends the double-click event alone, which no row ever gets.
    QWidget *viewport = view->viewport();
    QWindow *window = viewport->window()->windowHandle();
    const QPoint at = window->mapFromGlobal(viewport->mapToGlobal(rowCentre(view, index)));
    // A row still outside the window (a page sliding in) is out of the user's reach too.
    if (!QRect(QPoint(), window->size()).contains(at))
        return false;
    QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    drainEvents();
    return true;
}

bool chooseFromRowMenu(QAbstractItemView *view, const QString &text, const QString &entry)
{
    return chooseFromRowMenu(view, findRow(view, text), entry);
}

bool chooseFromRowMenu(QAbstractItemView *view, const QModelIndex &row, const QString &entry)
{
    if (!row.isValid())
        return false;
    const QPoint at = rowCentre(view, row);
    // A simulated right click on a widget delivers mouse events only; the context-menu event
    // normally comes from the platform, so it is built here with both local and global positions.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    // The event is handled before this call returns, so the menu must open without blocking, or
    // the entry below could never be clicked.
    QCoreApplication::sendEvent(view->viewport(), &click);
    drainEvents();
    return clickButton(entry);
}

// Each level waits for its row, clicks it, then waits for that level to disappear. "/Everyday" is
// one such round followed by the confirming button; "/" goes straight to the button.
bool chooseDeviceFolder(const QString &path, const std::function<bool(const std::function<bool()> &)> &waitUntil)
{
    for (const QString &name : path.split(u'/', Qt::SkipEmptyParts)) {
        QAbstractItemView *level = nullptr;
        // The top dialog is looked up on each try since the chooser may not be open yet; `level`
        // receives the view that holds the row.
        if (!waitUntil([&] { return topDialog() && findRow(topDialog(), name, &level).isValid(); }))
            return false;
        clickRow(level, name);
        // The folder's own level lists its content; a row of that name elsewhere is gone.
        if (!waitUntil([&] { return !level->isVisible(); }))
            return false;
    }
    return clickButton(t().common().ok());
}

// Makes a single attempt without waiting, so the button must already be on show. Hidden and
// disabled ones are passed over, and when several read the same the one latest in the child order
// is pressed.
bool clickButton(const QString &text)
{
    QWidget *window = DialogHost::instance() ? DialogHost::instance()->window() : QApplication::activeWindow();
    if (!window)
        return false;
    // The newest widgets lie on top: the menus and dialogs opened last.
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    for (auto button = buttons.rbegin(); button != buttons.rend(); ++button) {
        if (!(*button)->isVisible() || !(*button)->isEnabled())
            continue;
        // The accessible name lets buttons that show only an icon be found by their wording too.
        if ((*button)->text() == text || (*button)->accessibleName() == text) {
            QTest::mouseClick(*button, Qt::LeftButton);
            drainEvents();
            return true;
        }
    }
    return false;
}

bool clickText(const QString &text)
{
    QWidget *window = DialogHost::instance() ? DialogHost::instance()->window() : QApplication::activeWindow();
    if (!window)
        return false;
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    for (auto label = labels.rbegin(); label != labels.rend(); ++label) {
        if ((*label)->isVisible() && (*label)->text() == text) {
            QTest::mouseClick(*label, Qt::LeftButton);
            drainEvents();
            return true;
        }
    }
    return false;
}

bool clickRow(QAbstractItemView *view, const QString &text)
{
    const QModelIndex index = findRow(view, text);
    if (!index.isValid())
        return false;
    // Item views take mouse input on their viewport, and the row's centre is in viewport
    // coordinates. Unlike `doubleClickRow`, this does not check that the row lies inside the
    // window.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(view, index));
    drainEvents();
    return true;
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = QApplication::focusWidget();
    if (!target && DialogHost::instance())
        target = DialogHost::instance()->window();
    QTest::keyClick(target, key, modifiers);
    drainEvents();
}

QByteArray readLocalFile(const QString &path)
{
    QFile file(path);
    // The marker keeps an unreadable file distinct from an empty one, and lets a test poll for a
    // download that does not exist yet.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString toastShown()
{
    DialogHost *host = DialogHost::instance();
    return host ? host->toasts().current().value_or(QString()) : QString();
}

namespace {

// Each open dialog lies on a plain layer over the whole window, the newest last.
QList<QWidget *> dialogLayers()
{
    QList<QWidget *> layers;
    DialogHost *host = DialogHost::instance();
    if (!host)
        return layers;
    QWidget *window = host->window();
    for (QWidget *layer : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Comparing the meta-object exactly, rather than casting, leaves out subclasses that
        // declare their own. The size test then drops plain containers that cover just part of the
        // window.
        if (layer->metaObject() == &QWidget::staticMetaObject && layer->isVisible() && layer->geometry() == window->rect())
            layers.append(layer);
    }
    return layers;
}

} // namespace

MediaKitPlayerPage *pressPlayInTheViewer(Navigator &navigator)
{
    // Reads the current page anew on each call, because the navigator's top changes from viewer to
    // player during this function.
    const auto page = [&navigator] { return navigator.current() ? navigator.current()->page() : nullptr; };
    PreviewPage *viewer = nullptr;
    processEventsUntil([&] { return (viewer = qobject_cast<PreviewPage *>(page())) != nullptr; });
    EXPECT_NE(viewer, nullptr) << "the viewer did not open";
    if (!viewer)
        return nullptr;
    QPushButton *play = nullptr;
    // These waits handle events without moving the fixture's virtual time, unlike `waitUntil`.
    processEventsUntil([&] {
        play = viewer->findChild<QPushButton *>(u"previewPlay"_s);
        return play && play->isVisible();
    });
    EXPECT_TRUE(play && play->isVisible()) << "the video shows no play button";
    if (!play || !play->isVisible())
        return nullptr;
    QTest::mouseClick(play, Qt::LeftButton);
    processEventsUntil([&] { return qobject_cast<MediaKitPlayerPage *>(page()) != nullptr; });
    return qobject_cast<MediaKitPlayerPage *>(page());
}

QSize pictureInTheViewer(Navigator &navigator)
{
    auto *viewer = qobject_cast<PreviewPage *>(navigator.current() ? navigator.current()->page() : nullptr);
    PreviewPictureView *view = viewer ? viewer->currentView() : nullptr;
    // A picture alone is not enough: `showsSource` must hold too, so a size is reported only for
    // the file's own image.
    if (!view || !view->image()->hasPicture() || !view->image()->showsSource())
        return {};
    return view->image()->pictureSize();
}

QString shownTitle(const MediaKitPlayerPage *player)
{
    // U+200B is the invisible zero-width space; left in, it would make a comparison with the plain
    // file name fail.
    return player->titleLabel()->text().remove(QChar(0x200B));
}

bool reachesPlaying(MediaKitPlayerPage *player)
{
    return processEventsUntil([player] {
        // The position must have passed zero, so a player that merely reports playing without
        // advancing does not count.
        return player->state().isPlayReady() && player->state().isPlaying()
            && player->state().currentPosition().count() > 0;
    });
}

QWidget *topDialog()
{
    const QList<QWidget *> layers = dialogLayers();
    return layers.isEmpty() ? nullptr : layers.last();
}

QStringList dialogTexts()
{
    QStringList texts;
    // Layers come oldest first and hidden widgets are skipped. Each widget adds at most one text,
    // and an empty result also serves tests as "no dialog is open yet".
    for (QWidget *layer : dialogLayers()) {
        for (QWidget *widget : layer->findChildren<QWidget *>()) {
            if (!widget->isVisible())
                continue;
            if (auto *label = qobject_cast<QLabel *>(widget); label && !label->text().isEmpty())
                texts.append(label->text());
            else if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->text().isEmpty())
                texts.append(button->text());
        }
    }
    return texts;
}
