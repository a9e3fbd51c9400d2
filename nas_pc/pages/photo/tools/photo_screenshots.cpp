// Renders the photo page in both languages and at both window sizes into PNG
// files: the demo album, the selection with the more menu, the detail panel,
// and the empty, loading and error faces, signed in to the fake device on
// loopback. Run it with a throw-away HOME.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/widgets/photo_detail_widget.h"
#include "nas_pc/pages/photo/photo_grid_view.h"
#include "nas_pc/pages/photo/photo_more_button.h"
#include "nas_pc/pages/photo/photo_page.h"
#include "nas_pc/pages/photo/remote_repository.h"
#include "testing/demo/demo_album.h"
#include "testing/http/fault.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kAlbumCall = u"/hollvue/dcim/getAlbumSlimAll"_s;

// The order must match `names` in shoot(), which is indexed by the face's value.
enum class Face { content, selection, detail, empty, loading, error };

// Takes one shot with a page of its own: sets the device's faults, builds the page, brings it into
// the wanted state, saves the picture and then undoes all of it for the next face.
bool shoot(Face face, const QString &folder, const QString &language)
{
    fixture::FakeDevice &device = ConnectedSdk::instance().nas().device();
    device.server().faults().clear();
    // The faults go in before the page is built, so that its first album request already meets
    // them.
    if (face == Face::loading)
        device.server().faults().inject(kAlbumCall, fixture::Fault::hold().always());
    if (face == Face::error)
        device.server().faults().inject(kAlbumCall, fixture::Fault::malformedBody().always());
    const QStringList empty{u"/Photos"_s, u"/Movies"_s, u"/Videos"_s};
    auto *page = new Photo;
    ShotStage stage(page);
    settle(1500);
    if (face == Face::selection || face == Face::detail) {
        RemoteRepository &repository = page->repository();
        repository.setCreateAlbum();
        // front() needs at least one group, so the selection and detail faces can be shot only
        // after the demo album is seeded.
        const PhotoGroup &day = repository.groupItems()->groups.front();
        repository.selectItems(groupPaths(day, repository.items()));
        if (face == Face::detail)
            PhotoDetailWidget::show(repository.getSelect().front());
        else
            page->findChild<PhotoMoreButton *>()->click();
        settle(800);
    }
    static const QStringList names{u"content"_s, u"selection"_s, u"detail"_s, u"empty"_s, u"loading"_s, u"error"_s};
    const bool saved = saveShots(stage.window, folder, u"photo_"_s + names[int(face)], language);
    // The faults go first, so that no new request is held after the waiting replies of the loading
    // face are let go.
    device.server().faults().clear();
    device.server().releaseHeldReplies();
    delete page;
    // The repository is registered with the locator, not owned by the page; removing it keeps this
    // shot's album and selection out of the next one.
    Locator::instance().remove<RemoteRepository>();
    settle(300);
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    const QString &folder = shots.folder();
    ConnectedSdk &sdk = ConnectedSdk::instance();
    fixture::DeviceContent &content = sdk.nas().device().content();
    sdk.signIn();
    settle();
    shots.forEachLanguage([&](const QString &language) {
        // Assigns through the reference, replacing the device's own content. Without it the album
        // seeded for one language would show up in the next language's empty face.
        content = fixture::DeviceContent();
        for (const QString &folder : {u"/Photos"_s, u"/Movies"_s})
            content.take(u"U1000"_s, folder);
        // Has to be shot before seeding, while the device has no pictures left.
        shots.record(shoot(Face::empty, folder, language));
        seedDemoAlbum(content, u"U1000"_s, 160);
        for (const Face face : {Face::content, Face::selection, Face::detail, Face::loading, Face::error})
            shots.record(shoot(face, folder, language));
    });
    return shots.finish();
}
