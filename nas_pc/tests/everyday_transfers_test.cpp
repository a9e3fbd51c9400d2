// Everyday transfers in the signed-in window: an upload, a download, a trip
// through the recycle bin, an import from a cloud drive and a sync folder.
#include "everyday_support.h"

#include "nas_core/router/navigator.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/pages/file/file_page.h"
#include "nas_pc/pages/search/search_page.h"
#include "nas_pc/pages/sync/sync_data_table.h"
#include "nas_pc/pages/sync/sync_folder_rules.h"
#include "nas_pc/pages/sync/sync_page.h"
#include "nas_pc/pages/sync/sync_sdk.h"
#include "nas_pc/pages/trash/trash_list.h"
#include "nas_pc/pages/trash/trash_page.h"
#include "nas_pc/pages/trash/trash_view_model.h"
#include "nas_sdk/download/service/download_manager.h"
#include "nas_sdk/repository/disk_repository.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using nas_file_manager::i18n::t;

namespace {

// The texts of each row of the sync table, top to bottom.
QList<QStringList> syncTableRows(const SyncDataTableWidget &table)
{
    QList<QStringList> rows;
    for (int index = 0; const QWidget *row = table.rowAt(index); ++index) {
        QStringList texts;
        for (const QLabel *label : row->findChildren<QLabel *>())
            texts.append(label->text());
        rows.append(texts);
    }
    return rows;
}

class EverydayTransfers : public EverydayFolderTest
{
protected:
    EverydayTransfers() { await(DownloadManager::instance().ensureInitialized()); }

    // The Files rows of the everyday folder, read again.
    QAbstractItemView *everydayRowsWith(const QString &name)
    {
        QAbstractItemView *view = openEverydayFolder();
        waitUntil([&] { return (view = folderView(page)) && findRow(view, name).isValid(); });
        return view;
    }

    QTemporaryDir local;
};

TEST_P(EverydayTransfers, AnUploadedFileComesBackWhole_AndTheBinGivesItBack)
{
    const QByteArray bytes = QByteArray("everyday upload ").repeated(5000);
    const QString source = local.filePath(u"upload.bin"_s);
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir downloads;
    const PickerStandIn pickers({source}, downloads.path());

    // Upload: the button, its entry, then the row appears in the folder.
    QAbstractItemView *view = openEverydayFolder();
    ASSERT_TRUE(clickButton(t().common().upload()));
    ASSERT_TRUE(clickButton(t().file().uploadFile()));
    ASSERT_TRUE(waitUntil([&] { return (view = folderView(page)) && findRow(view, u"upload.bin"_s).isValid(); }, 60s))
        << toastShown().toStdString();
    EXPECT_EQ(content().space(kOwner).value(kFolder + u"/upload.bin"_s).content, bytes);

    // Download: the row's menu, then the same bytes on the local disk.
    ASSERT_TRUE(chooseFromRowMenu(view, u"upload.bin"_s, t().mine().download()));
    const QString downloaded = downloads.filePath(u"upload.bin"_s);
    EXPECT_TRUE(waitUntil([&] { return readLocalFile(downloaded) == bytes; }, 60s));

    // Delete: the row's menu and its confirmation; the row leaves.
    view = folderView(page);
    ASSERT_TRUE(chooseFromRowMenu(view, u"upload.bin"_s, t().common().delete_()));
    ASSERT_TRUE(waitUntil([] { return !dialogTexts().isEmpty(); }));
    ASSERT_TRUE(clickButton(t().common().confirm()) || clickButton(t().common().ok()))
        << dialogTexts().join(u" | "_s).toStdString();
    EXPECT_TRUE(waitUntil([&] { return (view = folderView(page)) && !findRow(view, u"upload.bin"_s).isValid(); }));

    // The recycle bin lists it; restored into the folder, it is back there.
    auto *trash = qobject_cast<TrashPage *>(openSection(SideMenu::kTrashEntry)->sections()->currentWidget());
    ASSERT_NE(trash, nullptr);
    int row = -1;
    ASSERT_TRUE(waitUntil([&] {
        const auto &items = trash->model().data.items();
        for (row = 0; row < int(items.size()); ++row) {
            if (items[std::size_t(row)].fileName() == u"upload.bin")
                return true;
        }
        return false;
    }));
    ASSERT_TRUE(chooseFromRowMenu(trash->list(), trash->list()->model()->index(row, 0), t().mine().restore()));
    ASSERT_TRUE(chooseDeviceFolder(kFolder, [this](const std::function<bool()> &done) { return waitUntil(done); }));
    EXPECT_TRUE(waitUntil([] { return toastShown() == t().mine().recoverySuccess(); }));
    view = everydayRowsWith(u"upload.bin"_s);
    EXPECT_TRUE(findRow(view, u"upload.bin"_s).isValid());
}

TEST_P(EverydayTransfers, ACloudImportLandsInTheChosenFolderAndTheSearchFindsIt)
{
    const QString imported = u"Budget 2024.xlsx"_s;
    ASSERT_NO_FATAL_FAILURE(importFromTheBaiduDrive(imported));

    QAbstractItemView *view = everydayRowsWith(imported);
    EXPECT_TRUE(findRow(view, imported).isValid());

    SearchPage *search = searchFor(u"Budget"_s);
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(waitUntil([&] { return findRow(search, imported).isValid(); }));
}

TEST_P(EverydayTransfers, CreatingASyncFolderListsOneRowPerIdentity)
{
    Home *home = openSection(SideMenu::kSyncEntry);
    auto *sync = qobject_cast<Sync *>(home->sections()->currentWidget());
    ASSERT_NE(sync, nullptr);
    waitUntil([&] { return !syncTableRows(*sync->table()).isEmpty(); }, 2s);
    const qsizetype before = syncTableRows(*sync->table()).size();
    ASSERT_TRUE(clickButton(t().mine().createNewSync()));
    ASSERT_TRUE(clickText(t().mine().standardFolder()));
    ASSERT_TRUE(chooseDeviceFolder(kFolder, [this](const std::function<bool()> &done) { return waitUntil(done); }));
    const QString name = syncFolderName(kFolder);
    const auto listed = [&] {
        const QList<QStringList> rows = syncTableRows(*sync->table());
        return std::ranges::count_if(rows, [&name](const QStringList &texts) { return texts.contains(name); });
    };
    ASSERT_TRUE(waitUntil([&] { return listed() > 0; }));
    // A device with two or more disks registers the folder under two identities.
    const qsizetype identities = sync->sdk().diskRepository()->validDiskList().size() >= 2 ? 2 : 1;
    // Polls go on; the folder stays listed once per identity.
    waitUntil([] { return false; }, 5s);
    EXPECT_TRUE(sync->table()->isVisible());
    EXPECT_EQ(listed(), identities);
    EXPECT_EQ(syncTableRows(*sync->table()).size(), before + identities);
}

INSTANTIATE_TEST_SUITE_P(Languages, EverydayTransfers, pageFitLanguages(), pageFitLanguageName);

} // namespace
