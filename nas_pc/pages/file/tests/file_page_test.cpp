#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_list.h"
#include "nas_pc/pages/file/file_navigator.h"
#include "nas_pc/pages/file/file_page.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "nas_sdk/download/task/local_file.h"
#include "qstring_printer.h"
#include "transfer_worker_support.h"

#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QDropEvent>

namespace {

using nas_file_manager::i18n::t;

class FilePageDrop : public TransferWorkers
{
protected:
    void TearDown() override
    {
        window.reset();
        Locator::instance().remove<FileSdk>();
        TransferWorkers::TearDown();
    }

    FilePage &openPage()
    {
        window = std::make_unique<QWidget>();
        window->resize(1080, 720);
        new DialogHost(window.get());
        auto *page = new FilePage(QString(), [] { return true; }, window.get());
        page->resize(window->size());
        window->show();
        auto *root = qobject_cast<FileList *>(page->folders()->currentWidget());
        EXPECT_TRUE(processEventsUntil([root] { return root && !root->isLoading(); }));
        return *page;
    }

    // Drags the local paths over the folders and drops them there.
    static void drop(FilePage &page, const QStringList &localPaths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &path : localPaths)
            urls.append(QUrl::fromLocalFile(path));
        mime.setUrls(urls);
        const QPoint centre = page.folders()->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(page.folders(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(page.folders(), &dropped);
        ASSERT_TRUE(dropped.isAccepted());
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(FilePageDrop, ALocalFolderDroppedOnTheFolderViewArrivesOnTheDevice)
{
    QTemporaryDir local;
    const QString trip = local.filePath(QStringLiteral("Trip"));
    writeLocal(trip + QStringLiteral("/notes.txt"), patternBytes(3000, 1));
    writeLocal(trip + QStringLiteral("/days/one.bin"), patternBytes(70000, 2));
    FilePage &page = openPage();

    drop(page, {trip});
    // No Trip on the device yet: nothing to ask about names that exist.
    ASSERT_TRUE(processEventsUntil([&] { return !await(taskDao().getTaskList({}, {})).isEmpty(); }));
    ASSERT_TRUE(waitUntilSettled());
    EXPECT_EQ(deviceTree(device(), QStringLiteral("/Trip")), localTree(trip));
}

// The folder dropped is the folder as it was dropped: one removed and made
// again at its path while the user answers whether to replace the device's
// copy (ext4 gives it its inode number back) is neither listed nor uploaded.
TEST_F(FilePageDrop, AFolderMadeAgainWhileTheUserAnswersIsNotUploaded)
{
    const QString trip = local.filePath(QStringLiteral("Trip"));
    writeLocal(trip + QStringLiteral("/notes.txt"), patternBytes(3000, 1));
    if (folderIdentityAt(trip)->bornNs == 0)
        GTEST_SKIP() << "the file system gives no birth time: a folder made again is known by its inode alone";
    device().addFolder(owner, QStringLiteral("/Trip"));
    FilePage &page = openPage();

    drop(page, {trip});
    DialogHost *host = DialogHost::of(window.get());
    ASSERT_TRUE(processEventsUntil([host] { return host->content(QStringLiteral("normalDialog")) != nullptr; }));
    ASSERT_TRUE(QDir(trip).removeRecursively());
    writeLocal(trip + QStringLiteral("/never.txt"), "never picked");
    QPushButton *overwrite = nullptr;
    for (QPushButton *button : host->content(QStringLiteral("normalDialog"))->findChildren<QPushButton *>()) {
        if (button->text() == t().file().overwrite())
            overwrite = button;
    }
    ASSERT_NE(overwrite, nullptr);
    QTest::mouseClick(overwrite, Qt::LeftButton);

    ASSERT_TRUE(processEventsUntil([&] { return !await(taskDao().getTaskList({}, {})).isEmpty(); }));
    ASSERT_TRUE(waitUntilSettled());
    const QList<JobDetail> tasks = await(taskDao().getTaskList({}, {}));
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks.first().job.errMsg, QStringLiteral("sourceAccessError"));
    EXPECT_TRUE(deviceTree(device(), QStringLiteral("/Trip")).empty());
}

TEST_F(FilePageDrop, ADropOnACaptureFolderIsRefused)
{
    // Neither name is on the device, so an upload of either goes ahead unasked.
    writeLocal(local.filePath(QStringLiteral("a.txt")), patternBytes(10));
    writeLocal(local.filePath(QStringLiteral("b.txt")), patternBytes(20));
    FilePage &page = openPage();
    page.folders()->push(QStringLiteral("/m3u8"));

    drop(page, {local.filePath(QStringLiteral("a.txt"))});
    EXPECT_EQ(DialogHost::of(window.get())->toasts().current(), t().file().folderDoesNotSupportUpload());
    // A drop in the root after it: an upload into the capture folder, asked
    // for first, would have come as far as this one by the time it settles.
    ASSERT_TRUE(page.folders()->pop());
    drop(page, {local.filePath(QStringLiteral("b.txt"))});
    ASSERT_TRUE(processEventsUntil([&] { return !await(taskDao().getTaskList({}, {})).isEmpty(); }));
    ASSERT_TRUE(waitUntilSettled());

    QStringList uploaded;
    for (const JobDetail &task : await(taskDao().getTaskList({}, {})))
        uploaded.append(task.job.name);
    EXPECT_EQ(uploaded, QStringList{QStringLiteral("b.txt")});
    EXPECT_TRUE(deviceTree(device(), QStringLiteral("/m3u8")).empty());
    // The next drop of b.txt in the root finds no copy to ask about.
    device().space(owner).remove(QStringLiteral("/b.txt"));
}

} // namespace
