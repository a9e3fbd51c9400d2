/*
 * Gives each test a fake sync engine in its initial state and a freshly registered controller.
 * Both the engine and the locator are shared, so the destructor clears them again for the next
 * test. Folders go into the engine directly, without passing through the controller.
 */
#include "sync_test_support.h"

#include "nas_core/router/locator.h"
#include "nas_pc/pages/sync/sync_sdk.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

SyncFixture::SyncFixture(FileBrowserEnvironment &)
{
    engine() = fixture::SyncEngine();
    m_sdk = Locator::instance().put(std::make_unique<SyncSdk>());
}

SyncFixture::~SyncFixture()
{
    Locator::instance().remove<SyncSdk>();
    engine() = fixture::SyncEngine();
}

QString SyncFixture::offerPeerFolder(const QString &peerPath, qsizetype bytes)
{
    QByteArray content(bytes, '\0');
    // The letters repeat every 23 bytes: byte 22 is 'w' and byte 23 is 'a' again.
    for (qsizetype i = 0; i < bytes; ++i)
        content[i] = char('a' + i % 23);
    const QString file = peerPath + u"/plan.bin"_s;
    engine().peerFiles.insert(file, fixture::DeviceFile{file, false, content});
    return engine().offerPeerFolder(peerPath);
}

void SyncFixture::receive(const QString &key, const QString &path)
{
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, path);
    // The key yields the folder's id and both secrets, which the engine expects back in the new
    // entry.
    const fixture::SyncEngine::Json check = engine().checkSecret(key);
    fixture::SyncEngine::Json item{{"id", check["id"]},
                                   {"path", path.toStdString()},
                                   {"paused", false},
                                   {"readOnlySecret", check["readOnlySecret"]},
                                   {"readWriteSecret", check["readWriteSecret"]},
                                   {"selectiveEnabled", false}};
    // A true result means refusal; throwing stops the test at its setup.
    if (engine().addFolders(fixture::SyncEngine::Json::array({item}), u"to"_s, u"U1000"_s))
        throw std::runtime_error("the engine refused the folder");
}
