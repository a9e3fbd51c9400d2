// Renders the file page in its table and grid views, its empty, loading and
// error states, its selection bar and its menus and popups, in both
// languages and at both window sizes into PNG files, signed in to the fake
// device on loopback. Run it with a throw-away HOME: it stores the signed-in
// user and a test certificate there.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/file/file_breadcrumb.h"
#include "nas_pc/pages/file/file_header.h"
#include "nas_pc/pages/file/file_items_view.h"
#include "nas_pc/pages/file/file_list.h"
#include "nas_pc/pages/file/file_list_model.h"
#include "nas_pc/pages/file/file_more_button.h"
#include "nas_pc/pages/file/file_navigator.h"
#include "nas_pc/pages/file/file_order.h"
#include "nas_pc/pages/file/file_page.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/file_upload.h"
#include "testing/http/fault.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString owner = u"U1000"_s;

void seedDevice(fixture::DeviceContent &content)
{
    // The root gets five folders; /Empty, /Loading and /Broken are opened at the end, one for each
    // of the three states shot there.
    for (const char *folder : {"/Projects", "/Projects/2024 Annual report with a rather long folder name", "/Music",
                               "/Empty", "/Loading", "/Broken"})
        content.addFolder(owner, QString::fromUtf8(folder));
    const char *files[] = {"/budget.xlsx", "/holiday-plan.docx", "/photos-2019.zip", "/notes.txt", "/scan.pdf",
                           "/slides.pptx", "/song.mp3", "/setup.exe",
                           "/a very long file name that does not fit in one row of the table at all.txt"};
    int size = 1;
    // size is tripled before each use, so the files grow from 3 KiB (budget.xlsx) over 9 and 27
    // KiB to 19,683 KiB for the ninth, and no two share a size.
    for (const char *file : files)
        content.addFile(owner, QString::fromUtf8(file), QByteArray(1024 * (size *= 3), 'x'));
}

// One file page on its own stage, made anew for each language. The page is a member with an
// initializer, so it exists before the constructor body shows it.
struct Stage : ShotStage
{
    Stage() { show(page); }
    // Takes FileSdk out of the locator, so the next language's page does not meet the one this
    // page used.
    ~Stage() { Locator::instance().remove<FileSdk>(); }

    FileList *folder() const { return qobject_cast<FileList *>(page->folders()->currentWidget()); }
    FileItemsView *view() const { return folder() ? folder()->findChild<FileItemsView *>() : nullptr; }

    FilePage *const page = new FilePage(QString(), [] { return true; });
};

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    seedDevice(sdk.nas().device().content());
    auto &faults = sdk.nas().device().server().faults();
    // Keyed by the listing path of one folder each, so the root still loads normally. Both stay
    // set through all languages and are cleared after the last shot.
    faults.inject(u"/hollvue/fs/file/Loading"_s, fixture::Fault::hold());
    faults.inject(u"/hollvue/fs/file/Broken"_s, fixture::Fault::malformedBody());
    sdk.signIn();
    settle();

    shots.forEachLanguage([&](const QString &) {
        Stage stage;
        const auto shoot = [&](const QString &name) { shots.shoot(stage.window, name); };
        FileSdk &fileSdk = stage.page->fileSdk();
        // Gives the root listing time to arrive; the selection below reads its second entry and
        // needs at least two.
        settle(800);
        shoot(u"file_table"_s);

        // One folder selected: the selection bar, then its more menu.
        FileState &root = stage.folder()->state();
        root.setSelected(root.dataList.at(1), true);
        settle();
        shoot(u"file_selection"_s);
        if (auto *more = stage.page->header()->findChild<FileMoreButton *>()) {
            more->openMenu();
            shoot(u"file_more_menu"_s);
            stage.host->dismiss(FileMoreButton::kTag);
        }
        root.unselectAll();
        settle();

        // The row menu of a document, opened by a right click.
        if (FileItemsView *view = stage.view()) {
            // Row 5 is the sixth. The root holds five seeded folders, so with folders listed first
            // this is the first file.
            const QModelIndex row = view->fileModel()->index(5);
            // visualRect() is in viewport coordinates, while the menu is placed in those of the
            // window, so the row's centre is mapped across.
            const QPoint at = view->viewport()->mapTo(&stage.window, view->visualRect(row).center());
            view->rowActions().showContextMenu(row, at);
            shoot(u"file_row_menu"_s);
            stage.host->dismiss(u"contextMenu"_s);
            root.unselectAll();
        }
        if (auto *order = stage.page->breadcrumb()->findChild<FileOrder *>()) {
            order->openPopup();
            shoot(u"file_sort_popup"_s);
            stage.host->dismiss(FileOrder::kTag);
        }
        if (auto *upload = stage.page->header()->findChild<FileUpload *>()) {
            upload->openPopup();
            shoot(u"file_upload_popup"_s);
            stage.host->dismiss(FileUpload::kTag);
        }

        fileSdk.isTableMode.set(false);
        shoot(u"file_grid"_s);
        fileSdk.isTableMode.set(true);

        for (const auto &[path, name] : {std::pair{u"/Empty"_s, u"file_empty"_s}, {u"/Loading"_s, u"file_loading"_s},
                                         {u"/Broken"_s, u"file_error"_s}}) {
            // Each folder is pushed over the root and popped after its shot, so the next starts
            // from the root again. /Loading meets the held answer and /Broken the malformed body
            // injected above.
            stage.page->folders()->push(path);
            settle(600);
            shoot(name);
            stage.page->folders()->pop();
        }
    });
    faults.clear();
    return shots.finish();
}
