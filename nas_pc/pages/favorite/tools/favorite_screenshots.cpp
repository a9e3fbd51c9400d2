// Renders the favourites page with favourites, empty, while loading and
// after a failed load, in both languages and at both window sizes into PNG
// files, signed in to the fake device on loopback. Run it with a throw-away
// HOME: it stores the signed-in user and a test certificate there.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/favorite/favorite_page.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "testing/http/fault.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

void seedFavorites(fixture::DeviceContent &content)
{
    const QString owner = u"U1000"_s;
    content.addFolder(owner, u"/Projects/Garden plans"_s);
    const char *files[] = {"/Projects/budget 2024.xlsx", "/Projects/holiday-plan.docx", "/song.mp3",
                           "/a very long favourite file name that does not fit in its column at all.txt"};
    int size = 1;
    // The size grows fivefold before each use, so the files get 5, 25, 125 and 625 KiB and the
    // size column shows different values.
    for (const char *file : files)
        content.addFile(owner, QString::fromUtf8(file), QByteArray(1024 * (size *= 5), 'x'));
    for (const char *path : {"/Projects/Garden plans", "/Projects/budget 2024.xlsx", "/Projects/holiday-plan.docx",
                             "/song.mp3", "/a very long favourite file name that does not fit in its column at all.txt"})
        content.shortcuts.append({content.nextId(), owner, QString::fromUtf8(path)});
}

bool shootSection(const QString &folder, const QString &name, const QString &language, int wait)
{
    // A section made for each picture creates its own page, so the list is loaded again under the
    // content and faults set just before.
    ShotStage stage(new FavoriteSection);
    settle(wait);
    return saveShots(stage.window, folder, name, language);
}

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    const QString &folder = shots.folder();
    ConnectedSdk &sdk = ConnectedSdk::instance();
    fixture::DeviceContent &content = sdk.nas().device().content();
    seedFavorites(content);
    auto &faults = sdk.nas().device().server().faults();
    sdk.signIn();
    settle();

    // A copy is kept because the loop empties the device's list; each language starts by putting
    // it back.
    const auto shortcuts = content.shortcuts;
    shots.forEachLanguage([&](const QString &language) {
        content.shortcuts = shortcuts;
        shots.record(shootSection(folder, u"favorite_list"_s, language, 800));
        content.shortcuts.clear();
        shots.record(shootSection(folder, u"favorite_empty"_s, language, 800));
        // While the list request is held the page has no answer, so it stays on the spinner.
        faults.inject(u"/hollvue/misc/getAllShortcut"_s, fixture::Fault::hold());
        shots.record(shootSection(folder, u"favorite_loading"_s, language, 300));
        faults.clear();
        // An unreadable answer makes the load fail with no rows to keep, which is the case that
        // shows the error and its retry button.
        faults.inject(u"/hollvue/misc/getAllShortcut"_s, fixture::Fault::malformedBody());
        shots.record(shootSection(folder, u"favorite_error"_s, language, 800));
        faults.clear();
    });
    // The pages put FileSdk into the Locator when they were made; it is taken out here, before the
    // program's objects are torn down.
    Locator::instance().remove<FileSdk>();
    return shots.finish();
}
