#pragma once

#include <QUrl>

// Where the browser extension is found: its store pages, its package and the
// video tutorial on the maker's download server. Each value is its default
// unless its environment variable is set (the demo points the tutorial at
// the fake device).
struct ExtensionSettings
{
    QUrl chromeStore;     // NAS_EXTENSION_CHROME_STORE
    QUrl edgeStore;       // NAS_EXTENSION_EDGE_STORE
    QUrl package;         // NAS_EXTENSION_PACKAGE ("zantrix-browser-extension.crx")
    QUrl tutorialEnglish; // NAS_EXTENSION_TUTORIAL_EN
    QUrl tutorialOther;   // NAS_EXTENSION_TUTORIAL, for every other language
    QUrl tutorialCover;   // NAS_EXTENSION_TUTORIAL_COVER ("video_first.jpg")

    static ExtensionSettings defaults();
    static ExtensionSettings load();
};

// Opens an address in the system's browser; a failure is only logged
// ("Could not launch url"), the user sees nothing.
void launchAddress(const QUrl &address);
