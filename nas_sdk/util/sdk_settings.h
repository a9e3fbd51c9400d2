#pragma once

#include <QString>

// The SDK's configurable values. Each comes from, in rising precedence: its
// default, the INI file named by NAS_SDK_CONFIG (else "sdk.ini" in the
// application's config folder), and its own environment variable. Tests and
// the demo point them elsewhere through the file, the environment or setCurrent.
struct SdkSettings
{
    // Signs the portal's tool requests; shared with the portal and never logged.
    // INI "signKey", environment NAS_SDK_SIGN_KEY.
    QString signKey;
    // Where "termUniqId" is kept: "auto" (the desktop keyring, or the owner-only
    // file when no keyring answers) or "file" (the file only).
    // INI "secureStore", environment NAS_SDK_SECURE_STORE.
    QString secureStore;
    // Host (and port, if any) of the maker's portal, which is also the relay
    // when a user record names none. INI "portalHost", environment NAS_SDK_PORTAL_HOST.
    QString portalHost;
    // A PEM file of extra certificate authorities trusted for TLS beside the
    // system's; empty in the product, set by tests and the demo to the fixture's.
    // INI "trustedCaFile", environment NAS_SDK_TRUSTED_CA_FILE.
    QString trustedCaFile;
    // The key of the map web service whose static maps show the chat robot's
    // locations (32 lowercase hexadecimal characters); empty: no map is asked
    // for. INI "mapKey", environment NAS_SDK_MAP_KEY.
    QString mapKey;
    // The map service's web-API host and its static-file host (the marker
    // icon). INI "mapApiHost" / "mapStaticHost", environment NAS_SDK_MAP_API_HOST / NAS_SDK_MAP_STATIC_HOST.
    QString mapApiHost;
    QString mapStaticHost;
    // The folder of the client's own data: the session, the task store, the
    // preferences and the secure store's file. Empty: the application's data
    // folder. The demo gives each run its own, leaving the desktop's folders
    // (the link handler, the crash reports) where they are.
    // INI "dataFolder", environment NAS_SDK_DATA_DIR.
    QString dataFolder;

    static SdkSettings defaults();
    static SdkSettings load();
    // The INI file the values are read from.
    static QString configFilePath();

    // The process-wide values, loaded on first use; safe from every worker.
    static SdkSettings current();
    static void setCurrent(const SdkSettings &settings);
    // The current dataFolder ("~" and relative paths taken under the home),
    // else the application's data folder.
    static QString dataFolderPath();
};
