/*
 * Sets up the sync engine with folders in different states, using the engine's own calls. A folder
 * sent from here gets a new secret, is registered, and is then joined by the peer with the
 * read-only key. A received folder goes the other way: the peer offers it, and the key it returns
 * is turned into the secret used to register it here.
 */
#include "testing/demo/demo_sync.h"

#include "testing/device/fake_device.h"

using namespace Qt::StringLiterals;

namespace {

using Json = fixture::SyncEngine::Json;

void addPeerFiles(fixture::SyncEngine &engine, const QString &folder, const QStringList &names, qsizetype bytes)
{
    // Each file is filled with one letter by its position, 'a' for the first and 'b' for the
    // second, starting again after 26, so files in a folder of up to 26 differ in content.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString path = folder + u'/' + names.at(i);
        engine.peerFiles.insert(path, fixture::DeviceFile{path, false, QByteArray(bytes, char('a' + i % 26))});
    }
}

// Registers folder `id` of `owner` at `path` with the keys of `secret`.
void addFolder(fixture::SyncEngine &engine, const Json &secret, const QString &path, const QString &fromto)
{
    // Folders always start unpaused; a paused one is paused afterwards by its id.
    engine.addFolders(Json::array({{{"id", secret["id"]},
                                    {"path", path.toStdString()},
                                    {"paused", false},
                                    {"readOnlySecret", secret["readOnlySecret"]},
                                    {"readWriteSecret", secret["readWriteSecret"]},
                                    {"selectiveEnabled", false}}}),
                      fromto, u"U1000"_s);
}

} // namespace

QString seedDemoSync(fixture::FakeDevice &device)
{
    fixture::SyncEngine &engine = device.syncEngine();
    fixture::DeviceContent &content = device.content();

    const Json own = engine.newSecret();
    content.addFolder(u"U1000"_s, u"/Photos"_s);
    addFolder(engine, own, u"/Photos"_s, u"from"_s);
    // Must use the key of the secret registered above, as that is what ties the peer's folder to
    // this one.
    engine.peerJoin(QString::fromStdString(own["readOnlySecret"]), u"/NAS photos"_s);

    // Four files of 6 MiB, 24 MiB in all, give the copying something to work through.
    addPeerFiles(engine, u"/Studio projects"_s, {u"take 1.wav"_s, u"take 2.wav"_s, u"take 3.wav"_s, u"mix notes.txt"_s},
                 6 * 1024 * 1024);
    const QString studio = engine.offerPeerFolder(u"/Studio projects"_s);
    content.addFolder(u"U1000"_s, u"/Studio projects"_s);
    addFolder(engine, engine.checkSecret(studio), u"/Studio projects"_s, u"to"_s);

    // Long names in the other states: not yet joined by the second device, paused, and gone from the disk.
    const QString archive = u"/Family photo archive of the summer holidays by the sea"_s;
    content.addFolder(u"U1000"_s, archive);
    // No peerJoin follows, which leaves this folder waiting for the second device.
    addFolder(engine, engine.newSecret(), archive, u"from"_s);
    const QString documents = u"/Documents shared with the studio team for the yearly review"_s;
    const Json shared = engine.newSecret();
    content.addFolder(u"U1000"_s, documents);
    addFolder(engine, shared, documents, u"from"_s);
    engine.peerJoin(QString::fromStdString(shared["readOnlySecret"]), QString());
    engine.setPaused(QString::fromStdString(shared["id"]), true);
    // Registered without adding the folder to the content, unlike the others: that is what makes
    // it missing from the disk.
    addFolder(engine, engine.newSecret(), u"/Old backups of the laptop that were moved to another disk"_s, u"from"_s);

    addPeerFiles(engine, u"/Mixes"_s, {u"album master.flac"_s, u"cover.png"_s}, 2 * 1024 * 1024);
    // Offered by the peer but not registered here, so the key is still free for the user to join
    // with.
    return engine.offerPeerFolder(u"/Mixes"_s);
}
