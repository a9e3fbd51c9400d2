// Renders the recycle bin page (content with ticked entries, its row menu,
// empty, loading, error) in both languages and at both window sizes into PNG
// files, signed in to the fake device on loopback. Run it with a throw-away
// HOME: it stores the signed-in user and a test certificate there.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_pc/pages/trash/trash_list.h"
#include "nas_pc/pages/trash/trash_page.h"
#include "nas_pc/pages/trash/trash_view_model.h"
#include "nas_pc/pages/file/tools/list_page_shots.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Fills the bin with five entries that show the page's different rows: a long name, an empty file,
// files from the top folder and from subfolders, and a deleted folder.
void seedBin(fixture::DeviceContent &content)
{
    const QString owner = u"U1000"_s;
    const QList<std::pair<QString, QByteArray>> deleted{
        {u"/Old quarterly report.docx"_s, QByteArray(48'000, 'd')},
        {u"/Photos/Blurry photo taken on the bus on a rainy afternoon.jpg"_s, QByteArray(320'000, 'j')},
        {u"/Empty note.txt"_s, {}},
        {u"/Music/Demo track.mp3"_s, QByteArray(3'400'000, 'm')}};
    for (const auto &[path, bytes] : deleted) {
        // Added and taken out again at once, so that the bin gets the device's own record of the
        // file.
        content.addFile(owner, path, bytes);
        content.recycleBin.append({content.nextId(), owner, content.take(owner, path), u"2024-05-02 08:00:00"_s});
    }
    content.addFolder(owner, u"/Old projects"_s);
    content.addFile(owner, u"/Old projects/plan.txt"_s, "plan");
    QList<fixture::DeviceFile> folder = content.take(owner, u"/Old projects"_s);
    // Sorting by path puts the folder ahead of what it holds, as /Old projects is the beginning of
    // /Old projects/plan.txt.
    std::sort(folder.begin(), folder.end(), [](const auto &a, const auto &b) { return a.path < b.path; });
    content.recycleBin.append({content.nextId(), owner, folder, u"2024-04-28 19:12:40"_s});
}

} // namespace

// The bin is filled once, before signing in, and both languages use it, so a round has to leave it
// as it found it.
int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    fixture::FakeDevice &device = sdk.nas().device();
    seedBin(device.content());
    sdk.signIn();
    settle();
    auto &faults = device.server().faults();

    shots.forEachLanguage([&](const QString &) {
        ShotStage stage;
        const auto shoot = [&](const QString &name) { shots.shoot(stage.window, name); };

        shootLoadingAndError<TrashPage>(stage, faults, u"/hollvue/recycle/getAll"_s, u"trash"_s, shoot);

        auto *page = new TrashPage;
        stage.show(page);
        settle(600);
        shoot(u"trash_content"_s);
        TrashViewModel &model = page->model();
        // Rows 0 and 2 are ticked while the menu opens on row 1: a long press leaves the ticks, so
        // the picture shows both.
        model.setSelected(model.data.at(0).recycle_id(), true);
        model.setSelected(model.data.at(2).recycle_id(), true);
        settle();
        shoot(u"trash_selection"_s);
        page->list()->openRowMenu(1, {420, 330}, TrashList::MenuTrigger::longPress);
        shoot(u"trash_row_menu"_s);
        // Closed before the page is deleted, because the menu's entries hold a pointer to its
        // model.
        stage.host->dismiss(u"contextMenu"_s);
        delete page;

        // A copy, not a reference: the original is cleared next and put back after the shot, for
        // the next language.
        const auto bin = device.content().recycleBin;
        device.content().recycleBin.clear();
        // A new page reads the emptied bin from the start.
        page = new TrashPage;
        stage.show(page);
        settle(600);
        shoot(u"trash_empty"_s);
        device.content().recycleBin = bin;
        delete page;
    });
    return shots.finish();
}
