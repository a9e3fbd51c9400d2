// Creating, joining, pausing and looking at the devices of sync folders
// through the page's real flows and dialogs, and the device stopping its sync
// engine, against the fake device's sync engine on virtual time.
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/sync/sync_create.h"
#include "nas_pc/pages/sync/sync_data_table.h"
#include "nas_pc/pages/sync/sync_devices_dialog.h"
#include "nas_pc/pages/sync/sync_empty_widget.h"
#include "nas_pc/pages/sync/sync_folder_dialogs.h"
#include "nas_pc/pages/sync/sync_page.h"
#include "nas_core/widget/max_lines_label.h"
#include "nas_core/widget/my_button.h"
#include "nas_pc/pages/sync/sync_sdk.h"
#include "nas_sdk/log/log_scrub.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/disk_repository.h"
#include "nas_sdk/server/server_manager_io.h"
#include "sync_test_support.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The tag under which the flows open the chooser; the helpers below find and answer the dialog by
// it.
const QString kFolderChooser = u"fileTreeDialog"_s;

// Answers the folder chooser with `path` once it is open.
std::function<bool()> chooseFolder(const QString &path)
{
    // The returned step is meant to be called repeatedly: false means the chooser is not open yet,
    // true that it has been answered. The path is captured by value, so the step can outlive the
    // argument.
    return [path] {
        DialogHost *host = DialogHost::instance();
        if (!host || host->openCount(kFolderChooser) == 0)
            return false;
        // The value passed along with the dismissal is the dialog's result, which the waiting flow
        // takes as the chosen folder.
        host->dismiss(kFolderChooser, path);
        return true;
    };
}

QList<fixture::HttpRequest> engineCalls(const QString &call)
{
    return FileBrowserEnvironment::device().server().log().withPath(u"/hollvue/verysync/rest/localapi/"_s + call);
}

// Waits for the folder chooser and answers it with `path`.
bool chooseWhenAsked(const QString &path)
{
    bool answered = false;
    const std::function<bool()> answer = chooseFolder(path);
    // Once answered, the flag short-circuits the condition, so a further check does not look for
    // the chooser again.
    return processEventsUntil([&] { return answered || (answered = answer()); });
}

qsizetype engineRequests(const QString &call)
{
    return engineCalls(call).size();
}

// The calls that changed the engine's records, reads left out.
QList<fixture::HttpRequest> engineWrites(const QString &call)
{
    QList<fixture::HttpRequest> writes = engineCalls(call);
    // Polls read the same path that registrations write to, so without this a poll in the
    // background would be counted as a registration.
    writes.removeIf([](const fixture::HttpRequest &request) { return request.method == "GET"; });
    return writes;
}

// The sync engine's status in the signed-in user's record, once the client has read it again.
bool syncStatusBecomes(const char *status)
{
    // The client reads the user record again after this interval. Advancing the clock makes the
    // read due, and the events processed below bring in its answer.
    FileBrowserEnvironment::clock().advance(ServerManagerBaseImpl::userRefreshInterval);
    return processEventsUntil([status] { return NasSdk::userRepository()->syncStatus() == QLatin1String(status); });
}

// The device syncs its /Photos folder, and the page knows it.
SdkVerySyncListItem syncedPhotos(SyncFixture &sync)
{
    // Registers the folder with the engine directly, without the page's dialogs, so that tests of
    // later steps do not depend on the creation flow.
    const fixture::SyncEngine::Json secret = sync.engine().newSecret();
    sync.engine().addFolders(fixture::SyncEngine::Json::array({{{"id", secret["id"]}, {"path", "/Photos"}}}), u"from"_s,
                             u"U1000"_s);
    await(sync.sdk().getVerySync());
    EXPECT_EQ(sync.sdk().folderList.size(), 1);
    // A gtest ASSERT cannot be used in a function that returns a value. An empty record is given
    // back instead, and the callers check its id before they go on.
    return sync.sdk().folderList.isEmpty() ? SdkVerySyncListItem() : sync.sdk().folderList.at(0);
}

} // namespace

// Covers both ends of sharing: the new folder shows up in the page's list, and its read-only key
// lets a second device fetch the files.
TEST(SyncFlows, CreatingAFolderRegistersItAndTheRefreshListsItBeforeTheLoadingCloses)
{
    FileBrowserEnvironment env;
    SyncFixture sync(env);
    // Needed although it is not shown: its handler answers the flow's refresh and closes the
    // loading dialog.
    Sync page;
    env.run(fileSyncSend(), chooseFolder(u"/Photos"_s));
    // The page's refresh handler closes the loading dialog once the new folder is listed.
    processEventsUntil([] { return DialogHost::instance()->openCount(u"customLoading"_s) == 0; });
    ASSERT_FALSE(page.sdk().folderList.isEmpty());
    const SdkVerySyncListItem folder = page.sdk().folderList.at(0);
    EXPECT_EQ(folder.path(), u"/Photos"_s);
    EXPECT_FALSE(folder.readOnlySecret().isEmpty());
    EXPECT_EQ(DialogHost::instance()->openCount(u"customLoading"_s), 0);
    // The engine resolves the listed key back to the same folder, so the list carries the engine's
    // key and not just some text.
    EXPECT_EQ(sync.engine().checkSecret(folder.readOnlySecret())["id"], folder.id().toStdString());

    // The second device joins with the shared key and receives the folder's files.
    ASSERT_TRUE(sync.engine().peerJoin(folder.readOnlySecret(), u"/From NAS"_s));
    // Virtual seconds in which the engine scans and then copies to the second device.
    env.clock().advance(3s);
    await(page.sdk().getVerySync());
    EXPECT_EQ(sync.engine().peerFiles.value(u"/From NAS/a.jpg"_s).content,
              FileBrowserEnvironment::files().value(u"/Photos/a.jpg"_s).content);
    // This device and the one that has just joined.
    EXPECT_EQ(page.sdk().folderList.at(0).peers().size(), 2);
}

// Create now on the empty page, /Photos chosen: one identity from the engine per
// disk up to two, registered together in one call, in the order they came.
TEST(SyncFlows, CreatingAFolderRegistersOneIdentityOnOneDiskAndTwoOnSeveral)
{
    // The rows cover both edges: no disk still gives one identity, and a third disk adds none.
    const struct
    {
        int disks;
        int identities;
    } rows[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}};
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.disks << " disks");
        FileBrowserEnvironment env;
        QList<fixture::DeviceDisk> &disks = FileBrowserEnvironment::device().state().profile().disks;
        // Adds copies of the first disk until there are enough; the resize below cuts the surplus,
        // so rows with fewer disks than the profile work as well.
        while (disks.size() < row.disks)
            disks.append({int(disks.size()) + 1, disks.first().sizeBytes, u"WD-FAKE000%1"_s.arg(disks.size() + 1),
                          disks.first().model});
        disks.resize(row.disks);
        SyncFixture sync(env);
        // The engine's next identities follow this one.
        const int lastSerial = QString::fromStdString(sync.engine().newSecret()["id"]).section(u'-', 1).toInt();
        Sync page;
        page.show();
        // The number of identities depends on the disk list, so the click has to wait for it.
        // Clicking earlier could count too few disks.
        ASSERT_TRUE(processEventsUntil([&] {
            const auto *empty = page.findChild<SyncEmptyWidget *>();
            return empty && empty->isVisible() && page.sdk().diskRepository()->validDiskList().size() == row.disks;
        }));
        QTest::mouseClick(page.findChild<SyncEmptyWidget *>()->createNowButton(), Qt::LeftButton);
        ASSERT_TRUE(chooseWhenAsked(u"/Photos"_s));
        // The page's refresh handler closes the loading dialog once the folders are listed.
        ASSERT_TRUE(processEventsUntil([&] {
            // All three conditions are needed: the loading dialog is also closed before the flow
            // opens it, and the registration is sent before the list is read again.
            return !engineWrites(u"config/folders"_s).isEmpty() && !page.sdk().folderList.isEmpty()
                   && DialogHost::instance()->openCount(u"customLoading"_s) == 0;
        }));

        EXPECT_EQ(engineRequests(u"secret"_s), row.identities);
        const QList<fixture::HttpRequest> registrations = engineWrites(u"config/folders"_s);
        // Two identities still travel in one call, so they are registered together.
        ASSERT_EQ(registrations.size(), 1);
        EXPECT_EQ(registrations.at(0).queryValue(u"fromto"_s), u"from"_s);
        const fixture::SyncEngine::Json items = registrations.at(0).jsonBody();
        ASSERT_EQ(items.size(), size_t(row.identities));
        for (int i = 0; i < row.identities; ++i) {
            const fixture::SyncEngine::Json &item = items.at(i);
            // The serial is the part after the dash: with \"fold-7\" drawn before, one identity
            // must be fold-8, and two must be fold-8 and fold-9 in this order.
            EXPECT_EQ(item["id"], "fold-" + std::to_string(lastSerial + 1 + i)) << "answer " << i;
            EXPECT_EQ(item["path"], "/Photos");
            EXPECT_EQ(item["paused"], false);
            EXPECT_EQ(item["selectiveEnabled"], false);
            // Asks the engine about the read-write key. Its answer names the id and the read-only
            // key, which shows that all three values come from the same identity.
            const fixture::SyncEngine::Json known = sync.engine().checkSecret(QString::fromStdString(item["readWriteSecret"]));
            EXPECT_EQ(known["id"], item["id"]);
            EXPECT_EQ(known["readOnlySecret"], item["readOnlySecret"]);
        }
        EXPECT_EQ(page.sdk().folderList.size(), row.identities);
        // An unexpected message would mean that some step had reported a problem although the
        // folders were registered.
        EXPECT_EQ(env.takeToasts(), QStringList());
    }
}

// With two identities to make, the first refused one decides what the user is
// told, the other is still asked for, and nothing is registered.
TEST(SyncFlows, ARefusedIdentityEndsTheCreationWithTheFirstRefusal)
{
    const QString diskFull = u"MSG_DISK_WRITE_DISABLE"_s;
    const QString missing = u"MSG_NOTFOUND"_s;
    const QString invalid = u"MSG_INVALID_PARAMETER"_s;
    const struct
    {
        const char *name;
        // Without a value, that request gets the engine's normal answer.
        std::optional<QString> first;
        std::optional<QString> second;
        QStringList toasts;
        // A full disk is told in a dialog instead of a toast, and only when it is the first
        // refusal.
        bool diskFullNotice;
    } rows[] = {
        {"the first refused", missing, std::nullopt, {u"Resource not found"_s}, false},
        {"the second refused", std::nullopt, invalid, {u"Parameter invalid"_s}, false},
        {"both refused", missing, invalid, {u"Resource not found"_s}, false},
        {"both, the disk full first", diskFull, invalid, {}, true},
        {"both, the disk full second", missing, diskFull, {u"Resource not found"_s}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FileBrowserEnvironment env;
        SyncFixture sync(env);
        fixture::HttpServer &server = FileBrowserEnvironment::device().server();
        const QString secretCall = u"/hollvue/verysync/rest/localapi/secret"_s;
        // The first answer waits until the second's is set.
        server.faults().inject(secretCall, fixture::Fault::hold().once());
        if (row.first)
            server.faults().inject(secretCall, fixture::Fault::answer(fixture::HttpResponse::failure(*row.first)).once());
        Sync page;
        // The page is not shown, so the disk list is loaded by hand. With fewer than two disks
        // known, the flow would ask for one identity only.
        await(page.sdk().diskRepository()->getDiskList());
        ASSERT_EQ(page.sdk().diskRepository()->validDiskList().size(), 2) << "the fake device has two disks";
        // Kept as a task of its own instead of being run to its end, because the held reply has to
        // be released while the flow is under way.
        QCoro::Task<> creation = fileSyncSend();
        ASSERT_TRUE(chooseWhenAsked(u"/Photos"_s));
        // The second refusal is set after the first request has arrived, so that the first request
        // cannot use it up.
        ASSERT_TRUE(processEventsUntil([] { return engineRequests(u"secret"_s) == 1; }));
        if (row.second)
            server.faults().inject(secretCall, fixture::Fault::answer(fixture::HttpResponse::failure(*row.second)).once());
        server.releaseHeldReplies();
        ASSERT_TRUE(processEventsUntil([&] { return creation.isReady(); }));

        // The second identity is asked for even when the first was refused.
        EXPECT_EQ(engineRequests(u"secret"_s), 2);
        // One good identity is not enough: a half-made pair must leave no folder behind.
        EXPECT_TRUE(engineWrites(u"config/folders"_s).isEmpty());
        EXPECT_EQ(DialogHost::instance()->openCount(u"customLoading"_s), 0);
        EXPECT_EQ(env.takeToasts(), row.toasts);
        EXPECT_EQ(DialogHost::instance()->openCount(u"normalDialog"_s), row.diskFullNotice ? 1 : 0);
        // Clears the notice, if there was one, so the next row counts its own dialogs.
        DialogHost::instance()->dismiss(u"normalDialog"_s);
    }
}

// Hides and shows the page at awkward moments and counts the polls by their first call.
TEST(SyncFlows, OnlyAShownPagePollsAndNeverTwiceAtOnce)
{
    FileBrowserEnvironment env;
    SyncFixture sync(env);
    fixture::HttpServer &server = FileBrowserEnvironment::device().server();
    // Each poll asks for the connections first.
    const auto polls = [] { return engineRequests(u"system/connections"_s); };
    // Holds the last call of the first poll. The poll then stays unfinished with its connections
    // call already counted.
    server.faults().inject(u"/hollvue/verysync/rest/localapi/config/folders"_s, fixture::Fault::hold().once());
    auto page = std::make_unique<Sync>();
    page->show();
    ASSERT_TRUE(processEventsUntil([] { return engineRequests(u"config/folders"_s) == 1; }));

    // Left and come back while the first poll waits for the device.
    page->hide();
    page->show();
    // Gives a wrongly started second poll the chance to send its request before the count is
    // checked.
    drainEvents();
    EXPECT_EQ(polls(), 1) << "coming back during a poll starts no second one";
    EXPECT_TRUE(page->isLoading.value()) << "it waits for that poll";
    // Left again before the answer comes: the poll's end must not start the timer for a hidden
    // page.
    page->hide();
    server.releaseHeldReplies();
    ASSERT_TRUE(processEventsUntil([&] { return !page->sdk().isRequesting; }));
    EXPECT_FALSE(page->sdk().isPolling()) << "a page left during its first poll does not poll on";
    // Two periods of four seconds, so a timer left running would have been noticed.
    env.clock().advance(8s);
    drainEvents();
    EXPECT_EQ(polls(), 1);

    page->show();
    // No time is advanced here: showing the page polls at once, and the timer brings the later
    // ones.
    ASSERT_TRUE(processEventsUntil([&] { return page->sdk().isPolling() && !page->sdk().isRequesting; }));
    EXPECT_EQ(polls(), 2);
    env.clock().advance(4s);
    // Waits for the poll to end as well, so that hiding the page below does not fall into a
    // running one.
    ASSERT_TRUE(processEventsUntil([&] { return polls() == 3 && !page->sdk().isRequesting; }));
    page->hide();
    env.clock().advance(8s);
    drainEvents();
    EXPECT_EQ(polls(), 3) << "none after the page is left";
}

TEST(SyncFlows, ADoubleClickOnAConfirmButtonSendsItsCallOnce)
{
    FileBrowserEnvironment env;
    SyncFixture sync(env);
    const SdkVerySyncListItem folder = syncedPhotos(sync);
    ASSERT_FALSE(folder.id().isEmpty());
    const struct
    {
        const char *name;
        // Opening is part of the row because a dialog and its button exist only once shown, and
        // each row needs its own.
        std::function<MyButton *()> open; // shows the dialog, gives its confirm button
        QString tag;
        QString call;
    } rows[] = {
        {"confirm removal",
         [folder] {
             DialogRemoveSyncWidget::show(folder);
             return static_cast<DialogRemoveSyncWidget *>(DialogHost::instance()->content(DialogRemoveSyncWidget::kTag))
                 ->confirmButton();
         },
         DialogRemoveSyncWidget::kTag, u"config/folders/"_s + folder.id()},
        {"create with a pasted key",
         [] {
             DialogPasteKeyWidget::show();
             auto *dialog = static_cast<DialogPasteKeyWidget *>(DialogHost::instance()->content(DialogPasteKeyWidget::kTag));
             // A key the engine refuses. The dialog then stays open, which leaves the button there
             // to be enabled again.
             dialog->field()->setPlainText(u"R-not-a-key"_s);
             return dialog->createButton();
         },
         DialogPasteKeyWidget::kTag, u"secret/check"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A guarded pointer, because a successful removal closes the dialog and takes the button
        // with it.
        const QPointer<MyButton> confirm = row.open();
        ASSERT_TRUE(confirm);
        // No events are processed between the two clicks, so the second meets the first call still
        // under way.
        confirm->click();
        confirm->click();
        // The call has been sent, and the button is either gone or ready for use again; by then a
        // second call would have been let through.
        ASSERT_TRUE(processEventsUntil([&] { return engineRequests(row.call) >= 1 && (!confirm || confirm->isEnabled()); }));
        // Lets a late duplicate request reach the server's log before the count.
        drainEvents();
        EXPECT_EQ(engineRequests(row.call), 1);
        DialogHost::instance()->dismiss(row.tag);
        env.takeToasts();
    }
}

// Return confirms the removal, as in every confirmation dialog.
TEST(SyncFlows, ReturnRemovesTheFolder)
{
    FileBrowserEnvironment env;
    SyncFixture sync(env);
    const SdkVerySyncListItem folder = syncedPhotos(sync);
    ASSERT_FALSE(folder.id().isEmpty());
    QWidget *window = DialogHost::instance()->window();
    window->show();
    window->activateWindow();
    // Qt gives the keyboard focus to a widget of the active window only, so focusWidget below
    // would be null without this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    DialogRemoveSyncWidget::show(folder);
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // Sent to whatever the dialog has focused, not to the confirm button by name, because that is
    // what a user's key press meets.
    QTest::keyClick(focus, Qt::Key_Return);
    // The removal must have been sent and the dialog closed; either one alone could be true too
    // early or for another reason.
    EXPECT_TRUE(processEventsUntil([&] {
        return engineRequests(u"config/folders/"_s + folder.id()) == 1
               && DialogHost::instance()->openCount(DialogRemoveSyncWidget::kTag) == 0;
    }));
    env.takeToasts();
}

TEST(SyncFlows, TheDeviceRootIsRefusedWithoutACall)
{
    FileBrowserEnvironment env;
    SyncFixture sync(env);
    env.run(fileSyncSend(), chooseFolder(u"/"_s));
    EXPECT_EQ(env.takeToasts(), QStringList{u"Select the folders to sync"_s});
    // The path is refused before an identity is drawn, so the engine does not hear of the attempt.
    EXPECT_EQ(engineRequests(u"secret"_s), 0);
}

// Takes one key through its three outcomes: refused as malformed, joined, and refused as already
// present.
TEST(SyncFlows, JoiningWithAKeyReceivesTheFolderOnceAndRefusesAWrongKey)
{
    FileBrowserEnvironment env;
    SyncFixture sync(env);
    const QString key = sync.offerPeerFolder(u"/Projects"_s, 4096);
    // The target folder has to exist on the device before it can be chosen.
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Inbox"_s);

    DialogPasteKeyWidget::show();
    auto *dialog = static_cast<DialogPasteKeyWidget *>(DialogHost::instance()->content(DialogPasteKeyWidget::kTag));
    ASSERT_TRUE(dialog);
    dialog->field()->setPlainText(u"R-not-a-key"_s);
    // No chooser step is passed: a wrong key must be refused before a folder is asked for.
    env.run(fileSyncReceive(dialog->field()->toPlainText()));
    EXPECT_EQ(env.takeToasts(), QStringList{u"Incorrect key"_s});
    EXPECT_EQ(DialogHost::instance()->openCount(DialogPasteKeyWidget::kTag), 1) << "the key stays to be corrected";

    env.run(fileSyncReceive(key), chooseFolder(u"/Inbox"_s));
    EXPECT_EQ(env.takeToasts(), QStringList{u"Created successfully"_s});
    EXPECT_FALSE(scrubSecrets(u"joined with "_s + key).contains(key)) << "a pasted key never reaches a log line";
    EXPECT_EQ(DialogHost::instance()->openCount(DialogPasteKeyWidget::kTag), 0);
    EXPECT_FALSE(DialogHost::instance()->isLoading());

    // One second for scanning and one for copying, in which 4096 bytes arrive completely.
    env.clock().advance(2s);
    await(sync.sdk().getVerySync());
    EXPECT_EQ(FileBrowserEnvironment::files().value(u"/Inbox/plan.bin"_s).content.size(), 4096);

    // The same key and the same folder again. The answer must be the notice about the existing
    // entry, not a second success.
    env.run(fileSyncReceive(key), chooseFolder(u"/Inbox"_s));
    EXPECT_EQ(env.takeToasts(), QStringList{u"The password already exists in the list, no need to add again"_s});
}

TEST(SyncFlows, PausingStopsTheCopyingAndResumingGoesOn)
{
    FileBrowserEnvironment env;
    SyncFixture sync(env);
    sync.receive(sync.offerPeerFolder(u"/Projects"_s, 2 * 1024 * 1024), u"/Inbox"_s);
    // The table works on the fixture's controller, so the polls below are made by hand and no page
    // timer interferes.
    SyncDataTableWidget table(sync.sdk());
    await(sync.sdk().getVerySync());
    const QString id = sync.sdk().folderList.at(0).id();

    // The same call pauses and resumes, depending on the folder's present state.
    await(table.stopOrStartSync(id));
    EXPECT_TRUE(sync.sdk().folderList.at(0).paused()) << "flipped before the engine answers";
    const auto localBytes = [] { return FileBrowserEnvironment::files().value(u"/Inbox/plan.bin"_s).content.size(); };
    // Unpaused, five seconds would have meant one of scanning and four of copying.
    env.clock().advance(5s);
    await(sync.sdk().getVerySync());
    // The poll has replaced the list with the engine's records, so this is the engine's own state
    // and no longer the early flip.
    EXPECT_TRUE(sync.sdk().folderList.at(0).paused());
    // The folder was paused before any time had passed, so not a byte had been copied.
    EXPECT_EQ(localBytes(), 0);

    await(table.stopOrStartSync(id));
    env.clock().advance(3s);
    await(sync.sdk().getVerySync());
    EXPECT_FALSE(sync.sdk().folderList.at(0).paused());
    // Three seconds after resuming: one for the scan, which is still to be done, and two for
    // copying.
    EXPECT_EQ(localBytes(), 2 * fixture::SyncEngine::bytesPerSecond) << "one second of scanning, then copying";
}

TEST(SyncFlows, TheDevicesDialogMeasuresEachDevicesRateBetweenRefreshes)
{
    FileBrowserEnvironment env;
    SyncFixture sync(env);
    // Large enough for the copying to be still under way at the last measurement.
    sync.receive(sync.offerPeerFolder(u"/Projects"_s, 8 * 1024 * 1024), u"/Inbox"_s);
    SyncDataTableWidget table(sync.sdk());
    await(sync.sdk().getVerySync());
    env.clock().advance(2s); // one second of scanning, one of copying
    await(sync.sdk().getVerySync());

    await(table.handleSyncDevices(sync.sdk().folderList.at(0).id()));
    auto *dialog = static_cast<DialogSyncDevicesWidget *>(DialogHost::instance()->content(DialogSyncDevicesWidget::kTag));
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->records().size(), 1);
    // A rate needs two samples, and at opening there is one at most.
    EXPECT_EQ(dialog->records().at(0).getInt("inBytes"), 0) << "nothing measured at opening";
    EXPECT_EQ(dialog->records().at(0).getString("name"), u"Studio PC"_s);
    // Shown so that the layout gives the button its real width, which is compared with its size
    // hint below.
    dialog->window()->show();
    drainEvents();
    const auto *remove = dialog->findChild<QPushButton *>(u"syncRemoveDir"_s);
    ASSERT_TRUE(remove && remove->isVisible());
    EXPECT_GE(remove->width(), remove->sizeHint().width()) << "the whole of \"Remove directory\"";

    // The first refresh sets the baseline; the clock moves on after it, so the second has a known
    // growth to measure.
    processEventsUntil([dialog] { return dialog->refreshes() == 1; });
    // One second beyond the period. The expected rate stays one second's worth of bytes, however
    // long the gap was.
    env.clock().advance(DialogSyncDevicesWidget::kRefreshPeriod + 1s);
    processEventsUntil([dialog] { return dialog->refreshes() == 2; });
    EXPECT_EQ(dialog->records().at(0).getInt("inBytes"), fixture::SyncEngine::bytesPerSecond);
    // The folder is only received, so nothing flows the other way.
    EXPECT_EQ(dialog->records().at(0).getInt("outBytes"), 0);
    DialogHost::instance()->dismiss(DialogSyncDevicesWidget::kTag);
}

TEST(SyncFlows, ClearingAllStopsAtTheFirstRefusedDeletion)
{
    FileBrowserEnvironment env;
    SyncFixture sync(env);
    Sync page;
    // With an empty list the flow must end by itself: no step is passed that could answer a
    // confirmation.
    env.run(page.clearAll());
    EXPECT_EQ(env.takeToasts(), QStringList{u"No files available for deletion"_s});
    EXPECT_EQ(DialogHost::instance()->openCount(u"normalDialog"_s), 0) << "nothing to confirm";

    for (const QString &path : {u"/Photos"_s, u"/Movies"_s, u"/Documents"_s}) {
        const fixture::SyncEngine::Json secret = sync.engine().newSecret();
        sync.engine().addFolders(fixture::SyncEngine::Json::array({{{"id", secret["id"]}, {"path", path.toStdString()}}}),
                                 u"from"_s, u"U1000"_s);
    }
    await(page.sdk().getVerySync());
    ASSERT_EQ(page.sdk().folderList.size(), 3);
    // Refusing the middle one of three tells stopping apart from skipping: the first goes, and the
    // third must not be tried.
    const QString second = page.sdk().folderList.at(1).id();
    FileBrowserEnvironment::device().server().faults().inject(
        u"/hollvue/verysync/rest/localapi/config/folders/"_s + second,
        fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_SERVER_ERR"_s)).once());
    env.run(page.clearAll(), [] {
        DialogHost *host = DialogHost::instance();
        if (host->openCount(u"normalDialog"_s) == 0)
            return false;
        // The value true is the user's consent; the flow waits for this result before it deletes
        // anything.
        host->dismiss(u"normalDialog"_s, true);
        return true;
    });
    EXPECT_EQ(env.takeToasts(), QStringList{u"Deletion failure"_s});
    // If the refusal were merely skipped, the third folder would be gone as well and one would
    // remain.
    ASSERT_EQ(page.sdk().folderList.size(), 2);
    EXPECT_EQ(page.sdk().folderList.at(0).id(), second);
    EXPECT_FALSE(DialogHost::instance()->isLoading());
}

// Stops the engine in the middle of a copy, checks that polling ends and the list and bytes stay,
// then starts it again and lets the copy finish.
TEST(SyncFlows, AnEngineStoppedForAFullDiskEndsThePollingAndLosesNothing)
{
    FileBrowserEnvironment env;
    SyncFixture sync(env);
    const qsizetype size = 3 * 1024 * 1024;
    sync.receive(sync.offerPeerFolder(u"/Projects"_s, size), u"/Inbox"_s);
    const auto localBytes = [] { return FileBrowserEnvironment::files().value(u"/Inbox/plan.bin"_s).content.size(); };
    auto page = std::make_unique<Sync>();
    page->show();
    // Waits for a running poll to end, so that the checks do not read a list about to be replaced.
    const auto pollsSettle = [&] { return processEventsUntil([&] { return !page->sdk().isRequesting; }); };
    ASSERT_TRUE(processEventsUntil([&] { return page->sdk().isPolling(); }));
    env.clock().advance(4s);
    ASSERT_TRUE(pollsSettle());
    await(page->sdk().getVerySync());
    const qsizetype copied = localBytes();
    // The file must be partly copied at this point; otherwise the later checks for lost or
    // continued copying would prove nothing.
    ASSERT_GT(copied, 0);
    ASSERT_LT(copied, size);

    sync.engine().stopped = true;
    // The controller learns of the stop from the user record, so stopping the engine alone would
    // not end the polling.
    ASSERT_TRUE(syncStatusBecomes("stop"));
    // One more period, so that a tick falls after the record has changed.
    env.clock().advance(std::chrono::seconds(SyncSdk::kPollSeconds));
    ASSERT_TRUE(pollsSettle());
    EXPECT_FALSE(page->sdk().isPolling()) << "the poll that finds the engine stopped ends the polling";
    ASSERT_EQ(page->sdk().folderList.size(), 1);
    // The table must show the stop as well, not just keep the row.
    const auto *status = page->table()->rowAt(0)->findChild<MaxLinesLabel *>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), u"Stopped - Error occurred"_s);

    const qsizetype polls = engineRequests(u"config/folders"_s);
    // Fifteen normal periods, or six of the slower ones after an error, so a timer at either speed
    // would show.
    env.clock().advance(60s);
    drainEvents();
    EXPECT_EQ(engineRequests(u"config/folders"_s), polls) << "no poll while the engine is stopped";
    EXPECT_EQ(page->sdk().folderList.size(), 1) << "the table keeps the folder";
    EXPECT_EQ(localBytes(), copied) << "nothing copied, nothing lost";

    // Space freed: the page polls again when it is shown again, and the copying goes on where it stopped.
    sync.engine().stopped = false;
    ASSERT_TRUE(syncStatusBecomes("running"));
    // Destroyed before the next page is built; a plain assignment would construct the new page
    // while the old one is still alive.
    page.reset();
    page = std::make_unique<Sync>();
    page->show();
    ASSERT_TRUE(processEventsUntil([&] { return page->sdk().isPolling(); }));
    // Enough time for the rest of the file, since part of it was there before the stop.
    env.clock().advance(20s);
    ASSERT_TRUE(pollsSettle());
    await(page->sdk().getVerySync());
    // Equal contents show that the copy went on from the partial file without a gap or a repeated
    // piece.
    EXPECT_EQ(FileBrowserEnvironment::files().value(u"/Inbox/plan.bin"_s).content,
              sync.engine().peerFiles.value(u"/Projects/plan.bin"_s).content);
    EXPECT_EQ(page->sdk().folderList.at(0).state(), u"idle"_s);
}
