#pragma once

// The sync page's controller against the fake device's sync engine: the
// engine back to a clean start, the second device's offered folders, and
// received folders registered straight with the engine.
#include "file_test_support.h"

#include <QString>

class SyncSdk;

class SyncFixture
{
public:
    explicit SyncFixture(FileBrowserEnvironment &env);
    ~SyncFixture();

    static fixture::SyncEngine &engine() { return FileBrowserEnvironment::device().syncEngine(); }
    SyncSdk &sdk() { return *m_sdk; }

    // The second device offers `peerPath` holding one file "plan.bin" of
    // `bytes` bytes; the folder's read-only key.
    static QString offerPeerFolder(const QString &peerPath, qsizetype bytes);
    // The owner's folder `path` receives the folder of `key`.
    static void receive(const QString &key, const QString &path);

private:
    SyncSdk *m_sdk;
};
