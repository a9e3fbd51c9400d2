#pragma once

#include <QString>

// Writes a report file into a local folder when the process dies of a fatal
// signal, then lets the signal end the process as it would have. The handler
// runs async-signal-safe calls only; start() prepares everything it needs.
class CrashReporter
{
public:
    // Creates `folder` and installs the handlers once; false when the folder
    // cannot be made (the handlers are then not installed).
    static bool start(const QString &folder);
};
