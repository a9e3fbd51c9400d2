#pragma once

// The stored session map ("cookies": the sid and nas of the last sign-in
// reply), sent with device calls while nobody is signed in, and the download folder.
#include "nas_sdk/struct/json.h"

#include <qcoro/qcorotask.h>

#include <QString>

class LocalStorage
{
public:
    // Creates the folder "download" under the application-support folder and
    // keeps its path in downloadDirectory; a failure is printed and leaves it empty.
    static QCoro::Task<> init();
    static QString downloadDirectory();

    // Opens this worker's preferences store once.
    static QCoro::Task<> ensureInitialized();

    // Stores the map as JSON text under "cookies"; whether the store took it.
    static QCoro::Task<bool> putMap(Json map);
    // The stored map; an empty map when nothing is stored or the text is not a JSON object.
    static QCoro::Task<Json> getMap();
};
