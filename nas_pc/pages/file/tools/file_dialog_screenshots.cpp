// Renders the file browser's dialogs in both languages and at both window
// sizes into PNG files, for looking at the result: rename, new folder, the
// folder chooser, the operation progress, the extraction and the details.
// Runs against the fake device in this process; run it with a throw-away HOME.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "connected_sdk_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/router/locator.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_rename_dialog.h"
#include "nas_pc/pages/file/folder_new_dialog.h"
#include "nas_pc/pages/widgets/dialog_file_tree_widget.h"
#include "nas_pc/pages/widgets/file_child_choose_view_page.h"
#include "nas_pc/pages/widgets/file_choose_controller.h"
#include "nas_pc/pages/widgets/file_choose_list_widget.h"
#include "nas_pc/pages/widgets/file_detail_widget.h"
#include "nas_pc/pages/widgets/file_dialog_views.h"
#include "nas_task/src/task_file_opt_sdk.h"

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

const QString owner = u"U1000"_s;
const QString longName = u"Family holidays by the sea and in the mountains, 2019 to 2024, sorted by trip"_s;

void seedFolders(fixture::DeviceContent &content)
{
    // With the loop below this puts eleven folders under /Photos: the long-named one and ten for
    // the years 2015 to 2024.
    content.addFolder(owner, u"/Photos/"_s + longName);
    for (int year = 2015; year <= 2024; ++year)
        content.addFolder(owner, u"/Photos/%1"_s.arg(year));
    content.addFile(owner, u"/Photos/%1/beach.jpg"_s.arg(longName), QByteArray(3'500'000, 'p'));
}

// Takes down the loading overlay and the dialogs one dismiss() at a time until neither is left. It
// relies on each call closing something; the loop would not end otherwise.
void clearDialogs(DialogHost &host)
{
    while (host.isLoading() || host.openCount() > 0)
        host.dismiss();
}

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);

    ConnectedSdk &sdk = ConnectedSdk::instance();
    fixture::DeviceContent &content = sdk.nas().device().content();
    seedFolders(content);
    sdk.signIn();
    // Sign-in finishes only while events are processed, so the program turns the event loop here
    // and gives up with exit code 1 if the repository still reports no login.
    if (!processEventsUntil([&sdk] { return sdk.repository().isLogin(); })) {
        std::cerr << "the demo owner did not sign in\n";
        return 1;
    }
    installFileDialogViews();
    auto *operations = Locator::instance().put(std::make_unique<TaskFileOptSdk>());

    QWidget window;
    window.resize(shotSizes().front());
    window.setAutoFillBackground(true);
    window.show();
    DialogHost host(&window);

    const QString picturePath = u"/Photos/%1/beach.jpg"_s.arg(longName);
    // The record comes from the seeded device, but the file there is 3,500,000 times the letter p,
    // with no picture data to read, so type, address and pixel size are set on the item by hand.
    SdkFileItem picture(content.fileRecord(owner, content.space(owner).value(picturePath)));
    picture.set("file_type", u"PIC"_s);
    picture.set("address", u"Qingdao, Shandong"_s);
    picture.set("width", 4032);
    picture.set("height", 3024);

    shots.forEachLanguage([&](const QString &) {
        // Clears the dialogs after each shot, so the next one opens over an empty window. Pointers
        // to a dialog's content, such as chooser and detail, are not used past their shot.
        const auto shoot = [&](const char *name) {
            shots.shoot(window, QString::fromLatin1(name));
            clearDialogs(host);
        };

        FileRename::show(picture);
        shoot("file_rename");

        folderNew(u"/Photos"_s);
        shoot("file_new_folder");

        DialogUtil::showFileTreeDialog(nas_file_manager::i18n::t().mine().copyTo());
        auto *chooser = qobject_cast<DialogFileTreeWidget *>(host.content(u"fileTreeDialog"_s));
        SdkFileItem photos(content.fileRecord(owner, content.space(owner).value(u"/Photos"_s)));
        chooser->controller().currentPath.set(photos.absolutePath());
        chooser->levels()->push(photos);
        // Without this wait the shot could catch the new level still loading.
        processEventsUntil([chooser] { return !chooser->levels()->top()->loading(); });
        shoot("file_folder_chooser");

        operations->optType = FileOptType::copying;
        DialogUtil::showFileOptDialog(nas_file_manager::i18n::t().task().copying(), u"task-1"_s);
        // No copy is started; these figures are set by hand once the dialog is open.
        operations->remaining.set(6);
        operations->speed.set(2560);
        operations->progress.set(40);
        shoot("file_copy_progress");

        DialogUtil::showUnZipDialog();
        shoot("file_unzip");

        FileDetailWidget::show(picture);
        auto *detail = qobject_cast<FileDetailWidget *>(host.content(FileDetailWidget::kTag));
        // The comparison with a number shows that size() is the widget's own figure, not QWidget's
        // QSize; the shot waits until it is above zero.
        processEventsUntil([detail] { return detail->size() > 0; });
        shoot("file_detail");
    });
    return shots.finish();
}
