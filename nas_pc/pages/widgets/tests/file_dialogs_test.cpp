// The file browser's dialogs against the fake device, driven through their
// widgets: rename, new folder, the folder chooser, the operation progress,
// the extraction and the file details.
#include "connected_sdk_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/router/locator.h"
#include "nas_core/tests/tool_tip_support.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/filesize.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/file_unzip.h"
#include "nas_pc/pages/file/file_rename_dialog.h"
#include "nas_pc/pages/file/folder_new_dialog.h"
#include "nas_pc/pages/widgets/dialog_file_item.h"
#include "nas_pc/pages/widgets/dialog_file_opt_widget.h"
#include "nas_pc/pages/widgets/dialog_file_tree_widget.h"
#include "nas_pc/pages/widgets/dialog_unzip_widget.h"
#include "nas_pc/pages/widgets/file_child_choose_view_page.h"
#include "nas_pc/pages/widgets/file_choose_breadcrumb.h"
#include "nas_pc/pages/widgets/file_choose_controller.h"
#include "nas_pc/pages/widgets/file_choose_list_widget.h"
#include "nas_pc/pages/widgets/file_detail_item.h"
#include "nas_pc/pages/widgets/file_detail_widget.h"
#include "nas_pc/pages/widgets/file_dialog_views.h"
#include "nas_task/src/task_file_opt_sdk.h"
#include "testing/device/zip_archive.h"
#include "testing/http/fixture_clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Named, so that no helper meets a namesake of another test of the program.
namespace file_dialogs_test {

// The tests fill this user's space and expect the client to see the result, so it has to be the
// account that signIn uses.
const QString owner = u"U1000"_s;

// Fixture with one window, one connection and one device for the whole suite. Between tests the
// request log, the dialogs and the toasts are cleared, but not the device's content. Folders of
// earlier tests therefore stay in the root, which is why checks on the root listing use contains
// and not equality.
class FileDialogs : public ::testing::Test
{
protected:
    // One signed-in window for the suite; it goes with the suite, so that its
    // dialog host is not the first one the program's later tests find.
    static void SetUpTestSuite()
    {
        ConnectedSdk &connected = ConnectedSdk::instance();
        connected.reset();
        connected.signIn();
        window = new QWidget;
        window->resize(1280, 800);
        new DialogHost(window);
        window->show();
        // Without this DialogUtil would not open the widgets that the tests cast its dialogs to.
        installFileDialogViews();
    }

    static void TearDownTestSuite()
    {
        // The pointer is null before the window's destructor runs, so nothing reached from there
        // can find a half-destroyed window through it.
        delete std::exchange(window, nullptr);
        drainEvents();
    }

    void SetUp() override
    {
        // The tests compare English texts, so the language must not depend on what ran before.
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(u"en"_s);
        // Tests count the requests from zero, so those of earlier tests have to go.
        device().log().clear();
        clearDialogs();
    }

    void TearDown() override { clearDialogs(); }

    void clearDialogs()
    {
        // dismiss without a tag is repeated until neither a loading state nor a dialog is left,
        // because a failed test can leave several open.
        DialogHost *host = DialogHost::instance();
        while (host->isLoading() || host->openCount() > 0)
            host->dismiss();
        clearToasts();
    }

    // Lets every toast run out, so that the next one shows at once.
    void clearToasts()
    {
        // Moves the fixture's clock, not real time; the loop goes on until queued toasts have had
        // their turn too.
        while (DialogHost::instance()->toasts().current())
            sdk.clock().advance(1600ms);
    }

    static std::optional<QString> toast() { return DialogHost::instance()->toasts().current(); }
    static DialogHost &host() { return *DialogHost::instance(); }

    fixture::HttpServer &device() { return sdk.nas().device().server(); }
    fixture::DeviceContent &content() { return sdk.nas().device().content(); }
    // Takes the call without its common prefix: "fs/rename" finds the requests logged under
    // "/hollvue/fs/rename".
    QList<fixture::HttpRequest> requests(const QString &call) { return device().log().withPath(u"/hollvue/"_s + call); }

    SdkFileItem entryOf(const QString &path)
    {
        // Builds the entry from the device's own record, as a listing would deliver it. The path
        // must have been added to the content before.
        return SdkFileItem(content().fileRecord(owner, content().space(owner).value(path)));
    }

    template<class T>
    T *dialog(const QString &tag)
    {
        // Null when the content under the tag is not a T, so tests check the result before using
        // it.
        return qobject_cast<T *>(host().content(tag));
    }

    ConnectedSdk &sdk = ConnectedSdk::instance();
    static QWidget *window;
};

QWidget *FileDialogs::window = nullptr;

// Types into a field as the user does, so that its typing filter runs.
void type(MyTextField *field, const QString &text)
{
    field->input()->clear();
    for (const QChar c : text) {
        // A line edit inserts the event's text and not its key code, so one unknown key serves for
        // every character, the full-width question mark included.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field->input(), &press);
    }
}

// Four refused names go through one open dialog: the dialog must stay, show the matching toast and
// send nothing.
TEST_F(FileDialogs, RenameRefusesEmptyAndInvalidNamesWithoutAskingTheDevice)
{
    content().addFolder(owner, u"/RenameRefused"_s);
    content().addFile(owner, u"/RenameRefused/a.txt"_s, "a");
    FileRename::show(entryOf(u"/RenameRefused/a.txt"_s));
    auto *rename = dialog<FileRename>(FileRename::kTag);
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->field()->text(), u"a.txt"_s);
    // Focus can be demanded only while the window is active, which the platform running the test
    // may not grant.
    EXPECT_TRUE(rename->field()->input()->hasFocus() || !window->isActiveWindow());

    const struct
    {
        QString name;
        QString toast;
    } refused[] = {
        {QString(), u"Name cannot be empty"_s},
        {u"b?.txt"_s, u"Cannot contain special characters"_s},
        {u"b\uFF1F.txt"_s, u"Cannot contain special characters"_s},
        {u"b#.txt"_s, u"Cannot contain special characters"_s},
    };
    for (const auto &[name, expected] : refused) {
        // Puts the whole name in at once, without key events, so that what is tested is the check
        // made on Return.
        rename->field()->setText(name);
        QTest::keyClick(rename->field()->input(), Qt::Key_Return);
        EXPECT_EQ(toast(), expected) << name.toStdString();
        EXPECT_EQ(host().openCount(FileRename::kTag), 1);
        // Three rows expect the same text, so a toast left from the row before would make the next
        // check pass without a new one.
        clearToasts();
    }
    EXPECT_TRUE(requests(u"fs/rename"_s).isEmpty());
}

TEST_F(FileDialogs, RenameRenamesOnTheDeviceAndAnnouncesIt)
{
    content().addFolder(owner, u"/RenameDone"_s);
    content().addFile(owner, u"/RenameDone/a.txt"_s, "a");
    std::optional<FileRenameEvent> heard;
    // The handler writes to `heard`, so the subscription is declared after it and is destroyed
    // first.
    EventSubscription listening = NasEventBus::on<FileRenameEvent>([&heard](const FileRenameEvent &event) { heard = event; });

    FileRename::show(entryOf(u"/RenameDone/a.txt"_s));
    auto *rename = dialog<FileRename>(FileRename::kTag);
    ASSERT_NE(rename, nullptr);
    rename->field()->setText(u"b.txt"_s);
    rename->okButton()->click();
    // The dialog closes only after the device has answered, so the content and the event are
    // checked after this wait.
    ASSERT_TRUE(processEventsUntil([this] { return host().openCount(FileRename::kTag) == 0; }));

    EXPECT_TRUE(content().space(owner).contains(u"/RenameDone/b.txt"_s));
    EXPECT_FALSE(content().space(owner).contains(u"/RenameDone/a.txt"_s));
    ASSERT_TRUE(heard);
    // The event carries the old full path but only the bare new name.
    EXPECT_EQ(heard->sources, QStringList{u"/RenameDone/a.txt"_s});
    EXPECT_EQ(heard->newName, u"b.txt"_s);
    EXPECT_FALSE(host().isLoading());
}

// A changed extension is asked about: OK keeps the typed name, the keep
// button puts the old extension back, closing the question sends nothing.
TEST_F(FileDialogs, RenameAsksAboutAChangedExtension)
{
    // `answer` is what the question gets: true for OK, false for the keep button, nothing for
    // closing it. `sent` is the name the device should receive, or nothing when no request may go
    // out. In the first row the name sent, "b.txt", equals the old one, and a request is still
    // expected.
    const struct
    {
        QString typed;
        QString question;
        std::optional<bool> answer;
        std::optional<QString> sent;
    } cases[] = {
        {u"b"_s, u"Remove file extension"_s, false, u"b.txt"_s},
        {u"c"_s, u"Remove file extension"_s, true, u"c"_s},
        {u"d.TXT"_s, u"Change the file extension from .txt to .TXT"_s, true, u"d.TXT"_s},
        {u"e.md"_s, u"Change the file extension from .txt to .md"_s, std::nullopt, std::nullopt},
    };
    content().addFolder(owner, u"/RenameExtension"_s);
    for (const auto &[typed, question, answer, sent] : cases) {
        SCOPED_TRACE(typed.toStdString());
        // Gives every row a file of its own from the first letter typed: "d.TXT" is tried on
        // "/RenameExtension/d.txt".
        const QString path = u"/RenameExtension/"_s + typed.left(1) + u".txt"_s;
        content().addFile(owner, path, "x");
        // The count of exactly one request below holds per row, so the log starts empty in each.
        device().log().clear();
        FileRename::show(entryOf(path));
        auto *rename = dialog<FileRename>(FileRename::kTag);
        ASSERT_NE(rename, nullptr);
        rename->field()->setText(typed);
        rename->okButton()->click();
        ASSERT_TRUE(processEventsUntil([] { return host().openCount(u"normalDialog"_s) == 1; }));
        const QList<QLabel *> texts = host().content(u"normalDialog"_s)->findChildren<QLabel *>();
        // The question is searched among all labels of the dialog, so the test does not depend on
        // its layout.
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](QLabel *label) { return label->text() == question; }));
        if (answer)
            host().dismiss(u"normalDialog"_s, *answer);
        else
            host().dismiss(u"normalDialog"_s);
        if (sent) {
            ASSERT_TRUE(processEventsUntil([] { return host().openCount(FileRename::kTag) == 0; }));
            ASSERT_EQ(requests(u"fs/rename"_s).size(), 1);
            EXPECT_EQ(requests(u"fs/rename"_s).first().jsonBody()["new_name"], sent->toStdString());
        } else {
            // Gives queued work a turn first; a request sent by mistake would otherwise come too
            // late to be noticed.
            QTest::qWait(0);
            EXPECT_EQ(host().openCount(FileRename::kTag), 1);
            EXPECT_TRUE(requests(u"fs/rename"_s).isEmpty());
        }
        // The row that closes the question leaves the rename dialog open, which would disturb the
        // next row's counts.
        clearDialogs();
    }
}

// Opens the chooser as the operations do; the dialog and its future.
std::pair<DialogFileTreeWidget *, QFuture<std::optional<QString>>> openChooser()
{
    // The dialog is there as soon as the call returns, while the future finishes later, when the
    // user chooses or cancels.
    QFuture<std::optional<QString>> chosen = DialogUtil::showFileTreeDialog(u"Copy to"_s);
    auto *chooser = qobject_cast<DialogFileTreeWidget *>(DialogHost::instance()->content(u"fileTreeDialog"_s));
    return {chooser, chosen};
}

// The names a chooser level lists once it has loaded.
QStringList listedNames(FileChildChooseViewPage *level)
{
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns a list.
    EXPECT_TRUE(processEventsUntil([level] { return !level->loading(); }));
    QStringList names;
    for (const SdkFileItem &folder : level->model().folders())
        names.append(folder.fileName());
    return names;
}

// Clicks the row of the given folder as a user would. A failed ASSERT in here ends this helper but
// not the test that called it.
void tapRow(FileChildChooseViewPage *level, const QString &name)
{
    ASSERT_TRUE(processEventsUntil([level] { return !level->loading(); }));
    const auto &folders = level->model().folders();
    const auto found = std::find_if(folders.begin(), folders.end(),
                                    [&name](const SdkFileItem &folder) { return folder.fileName() == name; });
    ASSERT_NE(found, folders.end()) << name.toStdString();
    // The place in folders() is also the row in the list's model, which is what lets a name be
    // turned into an index.
    const QModelIndex index = level->list()->model()->index(int(found - folders.begin()), 0);
    // A row outside the visible part has no place to click, so it is scrolled into view before its
    // rectangle is read.
    level->list()->scrollTo(index);
    // An item view receives its mouse events on the viewport, and visualRect is given in the
    // viewport's coordinates.
    QTest::mouseClick(level->list()->viewport(), Qt::LeftButton, {}, level->list()->visualRect(index).center());
}

// Goes down two levels, back one through the breadcrumb and confirms there; the controller, the
// breadcrumb and the stack must agree on the folder at the steps checked.
TEST_F(FileDialogs, ChooserWalksIntoFoldersAndBackAndReturnsTheCurrentFolder)
{
    content().addFolder(owner, u"/Walk"_s);
    content().addFolder(owner, u"/Walk/2023"_s);
    content().addFile(owner, u"/Walk/note.txt"_s, "n");
    auto [chooser, chosen] = openChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(listedNames(chooser->levels()->top()).contains(u"Walk"_s));

    tapRow(chooser->levels()->top(), u"Walk"_s);
    EXPECT_EQ(chooser->controller().currentPath(), u"/Walk"_s);
    EXPECT_EQ(listedNames(chooser->levels()->top()), QStringList{u"2023"_s}); // files are not listed
    tapRow(chooser->levels()->top(), u"2023"_s);
    EXPECT_EQ(chooser->breadcrumb()->routeName(), u"/Walk/2023"_s);
    FileChildChooseViewPage *emptyLevel = chooser->levels()->top();
    EXPECT_TRUE(listedNames(emptyLevel).isEmpty());
    // isVisibleTo asks whether the list is hidden inside its page, whatever the state of the
    // window around it.
    EXPECT_FALSE(emptyLevel->list()->isVisibleTo(emptyLevel)) << "a folder without sub-folders shows its notice";

    // The breadcrumb's links carry the route percent-encoded: "%2FWalk" stands for "/Walk". Going
    // back removes the level of "2023" and schedules it for deletion, so `emptyLevel` must not be
    // used from here on.
    emit chooser->breadcrumb()->linkActivated(u"%2FWalk"_s);
    EXPECT_EQ(chooser->levels()->topRouteName(), u"/Walk"_s);
    EXPECT_EQ(chooser->controller().currentPath(), u"/Walk"_s);
    chooser->okButton()->click();
    ASSERT_TRUE(processEventsUntil([&chosen] { return chosen.isFinished(); }));
    EXPECT_EQ(chosen.result(), u"/Walk"_s);

    // A second opening starts at the root and not at the folder chosen before. Cancelling it gives
    // an empty optional, which differs from choosing "/".
    auto [again, second] = openChooser();
    EXPECT_EQ(again->controller().currentPath(), u"/"_s);
    again->cancelButton()->click();
    ASSERT_TRUE(processEventsUntil([&second] { return second.isFinished(); }));
    EXPECT_EQ(second.result(), std::nullopt);
}

// Return in a folder chooser chooses the folder shown, as OK does: at once,
// and after walking into a folder.
TEST_F(FileDialogs, ReturnInTheChooserChoosesTheFolderShown)
{
    content().addFolder(owner, u"/Keys"_s);
    // The keys below go to QApplication::focusWidget(), which is null unless a window of the
    // program is active.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (const QString &title : {u"Restore files"_s, u"Copy to"_s, u"Move to"_s}) {
        SCOPED_TRACE(title.toStdString());
        QFuture<std::optional<QString>> chosen = DialogUtil::showFileTreeDialog(title);
        auto *chooser = dialog<DialogFileTreeWidget>(u"fileTreeDialog"_s);
        ASSERT_NE(chooser, nullptr);
        EXPECT_TRUE(listedNames(chooser->levels()->top()).contains(u"Keys"_s));
        // Sent to whatever holds the focus, so the test also shows that opening the chooser puts
        // the focus where Return works.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(processEventsUntil([&chosen] { return chosen.isFinished(); }));
        EXPECT_EQ(chosen.result(), u"/"_s);
    }

    QFuture<std::optional<QString>> chosen = DialogUtil::showFileTreeDialog(u"Move to"_s);
    auto *chooser = dialog<DialogFileTreeWidget>(u"fileTreeDialog"_s);
    ASSERT_NE(chooser, nullptr);
    tapRow(chooser->levels()->top(), u"Keys"_s);
    // Called for its waiting and not for the names: Return chooses nothing until the level's list
    // shows.
    listedNames(chooser->levels()->top());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&chosen] { return chosen.isFinished(); }));
    EXPECT_EQ(chosen.result(), u"/Keys"_s);
}

// Return before the chooser's list shows chooses nothing: the user has not
// seen where the files would go. Once the list shows, Return chooses its folder.
TEST_F(FileDialogs, ReturnBeforeTheChoosersListShowsChoosesNothing)
{
    content().addFolder(owner, u"/Keys"_s);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // `listing` is the request whose reply the device holds back, so that Return can be pressed
    // while that level is still loading.
    const struct
    {
        const char *name;
        QString walkInto; // empty: the top level
        QString listing;
    } rows[] = {{"the top level", {}, u"/hollvue/fs/file/"_s}, {"a folder walked into", u"Keys"_s, u"/hollvue/fs/file/Keys"_s}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The chooser lists the root as soon as it opens, so this reply has to be held before the
        // dialog is made.
        if (row.walkInto.isEmpty())
            device().faults().inject(row.listing, fixture::Fault::hold().once());
        QFuture<std::optional<QString>> chosen = DialogUtil::showFileTreeDialog(u"Move to"_s);
        auto *chooser = dialog<DialogFileTreeWidget>(u"fileTreeDialog"_s);
        ASSERT_NE(chooser, nullptr);
        if (!row.walkInto.isEmpty()) {
            // The hold is set after opening, when the root's own request needs no holding; tapRow
            // needs the root's list to find the row.
            device().faults().inject(row.listing, fixture::Fault::hold().once());
            tapRow(chooser->levels()->top(), row.walkInto);
        }
        // mid(9) cuts off "/hollvue/", which requests() adds again: "/hollvue/fs/file/Keys"
        // becomes "fs/file/Keys". The wait makes sure that the device has the request and is
        // holding its reply.
        ASSERT_TRUE(processEventsUntil([&] { return !requests(row.listing.mid(9)).isEmpty(); }));
        ASSERT_TRUE(chooser->levels()->top()->loading());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Lets a choice made by mistake reach the future before it is checked to be unfinished.
        drainEvents();
        EXPECT_FALSE(chosen.isFinished()) << "nothing chosen before the list shows";

        device().releaseHeldReplies();
        // Waits for the released listing; from then on the same key has to choose.
        listedNames(chooser->levels()->top());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(processEventsUntil([&chosen] { return chosen.isFinished(); }));
        // An empty `walkInto` gives "/", the other row "/Keys".
        EXPECT_EQ(chosen.result(), u"/"_s + row.walkInto);
    }
}

// Covers a name that is taken, characters dropped while typing, and the chooser's refresh after
// the folder is made.
TEST_F(FileDialogs, NewFolderDropsRefusedCharactersCreatesTheFolderAndTheChooserListsIt)
{
    content().addFolder(owner, u"/Fresh"_s);
    content().addFolder(owner, u"/Fresh/old"_s);
    auto [chooser, chosen] = openChooser();
    tapRow(chooser->levels()->top(), u"Fresh"_s);
    FileChildChooseViewPage *level = chooser->levels()->top();
    EXPECT_EQ(listedNames(level), QStringList{u"old"_s});

    chooser->newFolderButton()->click();
    auto *folderNew = dialog<FolderNew>(FolderNew::kTag);
    ASSERT_NE(folderNew, nullptr);
    // This name exists already: the dialog has to stay open with the text kept, so that the user
    // can change it.
    type(folderNew->field(), u"old"_s);
    folderNew->okButton()->click();
    ASSERT_TRUE(processEventsUntil([] { return toast() == u"The folder already exists"_s; }));
    EXPECT_EQ(host().openCount(FolderNew::kTag), 1);
    EXPECT_EQ(folderNew->field()->text(), u"old"_s);
    clearToasts();

    // "/" and "*" are dropped as they are typed, which leaves "xy". setText would not send these
    // key events.
    type(folderNew->field(), u"x/y*"_s);
    EXPECT_EQ(folderNew->field()->text(), u"xy"_s);
    QTest::keyClick(folderNew->field()->input(), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([] { return host().openCount(FolderNew::kTag) == 0; }));
    EXPECT_TRUE(content().space(owner).value(u"/Fresh/xy"_s).isDir);
    ASSERT_TRUE(processEventsUntil([] { return toast() == u"Created successfully"_s; }));
    // The same level object reloads its list in place: "old" and the new "xy" make two.
    ASSERT_TRUE(processEventsUntil([level] { return level->model().folders().size() == 2; }));
    EXPECT_TRUE(listedNames(level).contains(u"xy"_s));
    // Creating a folder does not walk into it; the chooser stays at "/Fresh".
    EXPECT_EQ(chooser->controller().currentPath(), u"/Fresh"_s);
}

TEST_F(FileDialogs, NewFolderRefusesAnEmptyOrFullWidthQuestionMarkName)
{
    // Has to come before the next line, whose local variable hides the function of the same name.
    QFuture<std::optional<QString>> created = folderNew(u"/"_s);
    auto *folderNew = dialog<FolderNew>(FolderNew::kTag);
    ASSERT_NE(folderNew, nullptr);
    folderNew->okButton()->click();
    EXPECT_EQ(toast(), u"Please enter the folder name"_s);
    clearToasts();
    // The full-width question mark passes the typing filter and is refused only on OK, so both the
    // kept text and the toast are checked.
    type(folderNew->field(), u"a\uFF1F"_s);
    EXPECT_EQ(folderNew->field()->text(), u"a\uFF1F"_s);
    folderNew->okButton()->click();
    EXPECT_EQ(toast(), u"Cannot contain special characters"_s);
    EXPECT_TRUE(requests(u"fs/mkdir"_s).isEmpty());
    folderNew->cancelButton()->click();
    ASSERT_TRUE(processEventsUntil([&created] { return created.isFinished(); }));
    // Cancelling finishes the future with an empty optional.
    EXPECT_EQ(created.result(), std::nullopt);
}

// 250 folders are read in pages of 100, 100 and 50, and a page is requested only when scrolling
// reaches the end of the rows loaded so far.
TEST_F(FileDialogs, ChooserReadsFurtherPagesAsTheListIsScrolled)
{
    content().addFolder(owner, u"/Many"_s);
    // Numbers are padded to three digits, from "sub000" to "sub249".
    for (int i = 0; i < 250; ++i)
        content().addFolder(owner, u"/Many/sub%1"_s.arg(i, 3, 10, QChar(u'0')));
    auto [chooser, chosen] = openChooser();
    tapRow(chooser->levels()->top(), u"Many"_s);
    FileChildChooseViewPage *level = chooser->levels()->top();
    QListView *list = level->list();
    // Lists the page numbers in the order in which they were asked for, so a page read twice or
    // out of turn shows up.
    const auto pagesRead = [this] {
        QStringList pages;
        for (const auto &request : requests(u"fs/file/Many"_s))
            pages.append(request.queryValue(u"page"_s).value_or(QString()));
        return pages;
    };
    // The rows are laid out: the scroll bar reaches the last one.
    const auto laidOut = [list] {
        // The bar's maximum plus the visible height is the height of the laid-out content. It must
        // cover every row, for 100 rows 100 times kHeight, or the maximum would not yet be the
        // true end.
        return list->verticalScrollBar()->maximum() + list->viewport()->height()
               >= list->model()->rowCount() * DialogFileItem::kHeight;
    };

    EXPECT_EQ(listedNames(level).size(), 100);
    ASSERT_TRUE(processEventsUntil(laidOut));
    // Gives a second page request, if one were queued by mistake, the chance to appear in the log.
    QTest::qWait(0);
    EXPECT_EQ(pagesRead(), QStringList{u"0"_s}); // the first page fills the list
    for (const std::size_t expected : {200u, 250u}) {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        ASSERT_TRUE(processEventsUntil([&] { return level->model().folders().size() == expected; }));
        // Waits for the new rows to count in the scroll bar; otherwise the next jump would stop at
        // the old end.
        ASSERT_TRUE(processEventsUntil(laidOut));
    }
    // The list is now at its real end, and this last jump must not ask for a page "3".
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QTest::qWait(0);
    // Each page is read once; the short third page ends the paging.
    EXPECT_EQ(pagesRead(), (QStringList{u"0"_s, u"1"_s, u"2"_s}));
}

// A select-all copy of a folder's entries into one of them: the chooser gives
// the target, and the selected folder that holds it is left out.
TEST_F(FileDialogs, SelectAllCopyIntoASelectedFolderLeavesThatFolderOut)
{
    content().addFolder(owner, u"/Music"_s);
    content().addFolder(owner, u"/Music/Backup"_s);
    content().addFolder(owner, u"/Music/Live"_s);
    content().addFile(owner, u"/Music/song.mp3"_s, "s");
    bool done = false;
    EventSubscription listening = NasEventBus::on<FileCopyEvent>([&done](const FileCopyEvent &) { done = true; });
    // Stands for everything in "/Music" except "Live", which the user has unticked.
    SelectAllScope scope;
    scope.isAllSelect = true;
    scope.excludeList = QStringList{u"Live"_s};
    scope.dir = u"/Music"_s;
    // The list of entries is empty because the scope describes the selection.
    fileCopy({}, FileCopyOptions{.scope = scope});
    auto *chooser = qobject_cast<DialogFileTreeWidget *>(host().content(u"fileTreeDialog"_s));
    ASSERT_NE(chooser, nullptr);
    tapRow(chooser->levels()->top(), u"Music"_s);
    tapRow(chooser->levels()->top(), u"Backup"_s);
    chooser->okButton()->click();
    ASSERT_TRUE(processEventsUntil([this] { return requests(u"fs/handleDirWithExclude"_s).size() == 1; }));
    const auto body = requests(u"fs/handleDirWithExclude"_s).first().jsonBody();
    EXPECT_EQ(body["dst_dir"], "/Music/Backup");
    // The user's own exclusion comes first and the folder holding the target is added after it.
    // What remains to be copied is song.mp3.
    EXPECT_EQ(body["excludeL"], nlohmann::ordered_json::parse(R"(["Live", "Backup"])"));
    // Each pass moves the client's clock on by a second, so that its polling goes on, and then
    // allows 200 ms of real time for the replies. Five passes bound the wait.
    for (int pass = 0; pass < 5 && !done; ++pass) {
        sdk.clock().advance(1s);
        processEventsUntil([&done] { return done; }, 200ms);
    }
    // On a failure the message gives the number of polls and the toast, which tells a copy that
    // was never polled from one that was refused.
    EXPECT_TRUE(done) << requests(u"task/getTempTaskDetail"_s).size() << " " << toast().value_or(u"-"_s).toStdString();
}

// The extraction dialog stays while the device task runs and closes when it
// ends, finished or failed; its close icon leaves the extraction running.
TEST_F(FileDialogs, ExtractionDialogFollowsTheDeviceTask)
{
    const QByteArray zip = fixture::writeZip({{u"notes/a.txt"_s, "hello"}});
    // The rows are a good archive, one that cannot be read, and a good one whose dialog is closed
    // while the task runs.
    const struct
    {
        QString archive;
        QByteArray bytes;
        QString toast;
        bool closeEarly;
    } cases[] = {
        {u"/Zip/done.zip"_s, zip, u"Decompression successful"_s, false},
        {u"/Zip/broken.zip"_s, "not an archive", u"The archive cannot be extracted"_s, false},
        {u"/Zip/behind.zip"_s, zip, u"Decompression successful"_s, true},
    };
    content().addFolder(owner, u"/Zip"_s);
    const QString poll = u"/hollvue/task/getTempTaskDetail"_s;
    // The device's extraction runs 3 s on its clock, moved with the client's.
    fixture::ManualClock deviceClock;
    // The device is given a pointer to a local clock, so it is detached again at the end of the
    // test.
    device().setClock(&deviceClock);
    for (const auto &[archive, bytes, expected, closeEarly] : cases) {
        SCOPED_TRACE(archive.toStdString());
        content().addFile(owner, archive, bytes);
        device().log().clear();
        bool ended = false;
        EventSubscription listening = NasEventBus::on<FileUnzipEvent>([&ended](const FileUnzipEvent &) { ended = true; });
        fileUnzip(archive);
        // The first poll shows that the device task has begun, and the dialog is looked up only
        // then.
        ASSERT_TRUE(processEventsUntil([this, &poll] { return device().log().withPath(poll).size() == 1; }));
        auto *unzip = dialog<DialogUnZipWidget>(u"unzip"_s);
        ASSERT_NE(unzip, nullptr);
        if (closeEarly) {
            unzip->closeButton()->click();
            EXPECT_EQ(host().openCount(u"unzip"_s), 0);
            EXPECT_EQ(toast(), u"Extracting in the background~"_s);
            // Clears the notice about the background, so that the toast checked at the end belongs
            // to the end of the task.
            clearToasts();
        }
        // Both clocks advance together: the device's lets the extraction progress, the client's
        // lets the next poll fall due.
        for (int pass = 0; pass < 10 && !ended; ++pass) {
            // The dialog has to stay open until the task ends, except in the row that closed it
            // early.
            if (!closeEarly) {
                EXPECT_EQ(host().openCount(u"unzip"_s), 1);
            }
            deviceClock.advance(1s);
            sdk.clock().advance(1s);
            processEventsUntil([&ended] { return ended; }, 200ms);
        }
        EXPECT_TRUE(ended);
        EXPECT_GE(device().log().withPath(poll).size(), 3); // it ran for a while
        EXPECT_EQ(host().openCount(u"unzip"_s), 0);
        EXPECT_EQ(toast(), expected);
        // Without its last four characters "/Zip/done.zip" is "/Zip/done", the folder the archive
        // is unpacked into.
        const QString extracted = archive.chopped(4) + u"/notes/a.txt"_s;
        // The file must exist exactly for the rows that carry the real archive; the broken one
        // must leave nothing there.
        EXPECT_EQ(content().space(owner).contains(extracted), bytes == zip) << extracted.toStdString();
        clearDialogs();
    }
    // `deviceClock` ends with this function, so the device must let go of it here.
    device().setClock(nullptr);
}

TEST_F(FileDialogs, ProgressDialogFollowsTheOperationsFigures)
{
    // This local hides the fixture's `sdk` in the rest of the test. An object registered earlier
    // is used again, because the dialog has to watch the same one.
    TaskFileOptSdk *sdk = Locator::instance().find<TaskFileOptSdk>();
    if (!sdk)
        sdk = Locator::instance().put(std::make_unique<TaskFileOptSdk>());
    // The same 6 reads as files remaining for copying and deleting but as files completed for
    // moving. A speed of 512 is shown as 512 / 1024 = 0.50 MB/s when copying, through formatBytes
    // when moving, and not at all when deleting.
    const struct
    {
        FileOptType type;
        QString title;
        QString count;
        std::optional<QString> rate;
    } cases[] = {
        {FileOptType::copying, u"Copying"_s, u"Remaining: 6 files"_s, u"0.50 MB/s"_s},
        {FileOptType::moving, u"Moving"_s, u"Completed: 6 files"_s, TaskFileOptSdk::formatBytes(512)},
        {FileOptType::deleted, u"Delete file"_s, u"Remaining: 6 files"_s, std::nullopt},
    };
    for (const auto &[type, title, count, rate] : cases) {
        SCOPED_TRACE(title.toStdString());
        sdk->optType = type;
        // Starts the row from 0, so the 6 seen later was set while the dialog was open and the
        // label had to follow it.
        sdk->remaining.set(0);
        // The title passed is "-", yet the heading has to name the operation, which shows that it
        // comes from optType.
        DialogUtil::showFileOptDialog(u"-"_s, u"task-7"_s);
        auto *progress = dialog<DialogFileOptWidget>(u"copy"_s);
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->headingLabel()->text(), title);
        sdk->remaining.set(6);
        sdk->speed.set(512);
        sdk->progress.set(40);
        EXPECT_EQ(progress->countLabel()->text(), count);
        // Deletion has no rate, so its label must be hidden and not just empty.
        EXPECT_EQ(progress->rateLabel()->isVisibleTo(progress), rate.has_value());
        if (rate) {
            EXPECT_EQ(progress->rateLabel()->text(), *rate);
        }
        EXPECT_EQ(progress->progressBar()->value(), 40);
        clearDialogs();
    }

    DialogUtil::showFileOptDialog(u"Copying"_s, u"task-8"_s);
    auto *progress = dialog<DialogFileOptWidget>(u"copy"_s);
    // Cancelling sends the request for this dialog's own task and leaves the dialog open.
    progress->cancelButton()->click();
    ASSERT_TRUE(processEventsUntil([this] { return requests(u"task/cancelTempTask"_s).size() == 1; }));
    EXPECT_EQ(requests(u"task/cancelTempTask"_s).first().queryValue(u"task"_s), u"task-8"_s);
    EXPECT_EQ(host().openCount(u"copy"_s), 1); // the polling closes it

    bool backgrounded = false;
    EventSubscription listening = NasEventBus::on<FileOperationEvent>([&](const FileOperationEvent &) { backgrounded = true; });
    // Put to false first, so that the true seen below can only come from the background button.
    sdk->stop = false;
    progress->backgroundButton()->click();
    EXPECT_EQ(host().openCount(u"copy"_s), 0);
    EXPECT_TRUE(sdk->stop);
    EXPECT_TRUE(backgrounded);
    // The object stays registered after the test, so its flag is put back for later users.
    sdk->stop = false;
}

// Walks through four entries: a picture file, a folder with content, an empty folder and a shared
// picture.
TEST_F(FileDialogs, DetailDialogShowsTheDevicesFacts)
{
    content().addFolder(owner, u"/Detail"_s);
    content().addFile(owner, u"/Detail/photo.jpg"_s, QByteArray(2048, 'p'));
    // Gives the device's record a 1970 date, so that the dialog's fallback to the list's creation
    // time can be seen.
    content().space(owner)[u"/Detail/photo.jpg"_s].modifyTime = u"1970-01-01 08:00:00"_s;
    SdkFileItem photo = entryOf(u"/Detail/photo.jpg"_s);
    photo.set("create_time", u"2023-03-03 10:00:00"_s);
    // A known type on a file brings the picture cells, resolution included: 7 in all.
    photo.set("file_type", u"PIC"_s);

    FileDetailWidget::show(photo);
    auto *detail = dialog<FileDetailWidget>(FileDetailWidget::kTag);
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->items().size(), 7);
    EXPECT_EQ(detail->items()[0]->valueLabel()->text(), u"Searching"_s);
    // load sets the size after both times, so once it is 2048 the other cells hold the device's
    // answer too.
    ASSERT_TRUE(processEventsUntil([detail] { return detail->size() == 2048; }));
    const auto value = [detail](int cell) { return detail->items()[cell]->valueLabel()->text(); };
    EXPECT_EQ(value(0), u"2023-03-03 10:00:00"_s); // the device does not know it
    // The fallback is for the creation time alone; a 1970 modification time is shown as the device
    // sends it.
    EXPECT_EQ(value(1), u"1970-01-01 08:00:00"_s);
    EXPECT_EQ(value(2), u"/Detail/photo.jpg"_s);
    EXPECT_EQ(value(3), filesize(2048));
    EXPECT_EQ(value(4), u"Unknown"_s);
    EXPECT_EQ(value(6), u"Unknown"_s); // no width
    clearDialogs();

    // A folder's size is what the device adds up; an empty folder has none yet.
    FileDetailWidget::show(entryOf(u"/Detail"_s));
    auto *folder = dialog<FileDetailWidget>(FileDetailWidget::kTag);
    ASSERT_EQ(folder->items().size(), 4);
    // The empty folder below keeps a size of 0, so the waits for folders watch the modification
    // time. load sets the size in the same run, before this loop can look again.
    ASSERT_TRUE(processEventsUntil([folder] { return folder->modifyTime() != u"Searching"_s; }));
    EXPECT_EQ(folder->items()[3]->valueLabel()->text(), filesize(2048));
    clearDialogs();
    content().addFolder(owner, u"/Detail/Empty"_s);
    FileDetailWidget::show(entryOf(u"/Detail/Empty"_s));
    auto *empty = dialog<FileDetailWidget>(FileDetailWidget::kTag);
    ASSERT_TRUE(processEventsUntil([empty] { return empty->modifyTime() != u"Searching"_s; }));
    // A size of 0 on something that is not a file reads as still being calculated.
    EXPECT_EQ(empty->items()[3]->valueLabel()->text(), u"Calculating"_s);
    clearDialogs();

    // A shared picture: its owner's facts, no picture cells.
    SdkShareListItem shared(content().fileRecord(owner, content().space(owner).value(u"/Detail/photo.jpg"_s)));
    // The type is SdkShareListItem, by which the dialog recognizes a shared entry. Its "PIC" type
    // is there to show that it still gets no picture cells.
    shared.set("name", u"photo.jpg"_s);
    shared.set("file_type", u"PIC"_s);
    FileDetailWidget::show(shared);
    auto *sharedDetail = dialog<FileDetailWidget>(FileDetailWidget::kTag);
    EXPECT_EQ(sharedDetail->items().size(), 4);
    EXPECT_EQ(sharedDetail->createTime(), u"Searching"_s);
    ASSERT_TRUE(processEventsUntil([sharedDetail] { return sharedDetail->size() == 2048; }));
    EXPECT_EQ(sharedDetail->createTime(), u"1970-01-01 08:00:00"_s); // as the device says
}

// The location cell shows the whole path in a tip above the cell, wherever
// on the cell the pointer rests, the cut value included.
TEST_F(FileDialogs, DetailDialogTipsTheWholeLocationAboveItsCell)
{
    // Four repetitions without the last space make a folder name of 103 characters, too long for
    // half the dialog's width.
    const QString folder = u"/Detail/"_s + QString(u"a rather long folder name "_s).repeated(4).trimmed();
    content().addFolder(owner, folder);
    content().addFile(owner, folder + u"/photo.jpg"_s, QByteArray(16, 'p'));
    FileDetailWidget::show(entryOf(folder + u"/photo.jpg"_s));
    auto *detail = dialog<FileDetailWidget>(FileDetailWidget::kTag);
    ASSERT_NE(detail, nullptr);
    FileDetailItem *location = detail->items()[2];
    // The tip matters when the value is cut, so the test waits until the layout has really
    // shortened it.
    ASSERT_TRUE(processEventsUntil([location] { return location->isVisible() && location->valueLabel()->isElided(); }));
    // Hides the fixture's `window`; from here on it is the top-level window that holds the cell.
    QWidget *window = location->window();
    for (QWidget *part : {static_cast<QWidget *>(location->titleLabel()), static_cast<QWidget *>(location->valueLabel())}) {
        SCOPED_TRACE(part == location->titleLabel() ? "title" : "value");
        const QPoint inWindow = part->mapTo(window, part->rect().center());
        // childAt passes over widgets that are transparent for mouse events, so over the value it
        // finds what lies beneath the label, just as the real pointer would.
        QWidget *under = window->childAt(inWindow);
        ASSERT_NE(under, nullptr);
        const QPoint inside = under->mapFrom(window, inWindow);
        QHelpEvent rest(QEvent::ToolTip, inside, under->mapToGlobal(inside));
        // A tip event that the widget under the pointer does not accept travels up through its
        // parents, which is how one over the title reaches the cell.
        QApplication::sendEvent(under, &rest);
        const QLabel *tip = shownToolTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->objectName(), u"aboveToolTip"_s);
        EXPECT_EQ(tip->text(), folder + u"/photo.jpg"_s);
        // Both are screen coordinates: the tip's lower edge may not reach below the cell's top.
        EXPECT_LE(tip->geometry().bottom(), location->mapToGlobal(QPoint(0, 0)).y());
        QEvent leave(QEvent::Leave);
        // Leaving the cell must close the tip, so that the next part starts without one and has to
        // open its own.
        QApplication::sendEvent(location, &leave);
        EXPECT_EQ(shownToolTip(), nullptr);
    }
}

} // namespace file_dialogs_test
