#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/file/file_list.h"
#include "nas_pc/pages/file/file_navigator.h"
#include "nas_pc/pages/file/file_page.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "transfer_worker_support.h"

#include <QMimeData>
#include <QDropEvent>

namespace {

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

TEST_F(FilePageDrop, ADropOnACaptureFolderIsRefused)
{
    QTemporaryDir local;
    writeLocal(local.filePath(QStringLiteral("a.txt")), patternBytes(10));
    FilePage &page = openPage();
    page.folders()->push(QStringLiteral("/m3u8"));

    drop(page, {local.filePath(QStringLiteral("a.txt"))});

    EXPECT_TRUE(await(taskDao().getTaskList({}, {})).isEmpty());
}

} // namespace
