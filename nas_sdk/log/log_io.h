#pragma once

#include "nas_sdk/log/log.h"
#include "nas_sdk/log/log_console_output.h"
#include "nas_sdk/log/log_file_output.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QString>

#include <memory>

// The logger of one worker: console and the worker's folder
// documents/log/zantrix/<worker folder>/ (see LogFileOutput for the files).
class LogImpl final : public Log
{
public:
    struct Location
    {
        QString documentsFolder; // empty when the platform has none
        QString workerName;      // the thread's debugging name; "main" for the main thread
        bool isMainThread = false;

        static Location forCurrentThread();
    };

    explicit LogImpl(Location location);
    ~LogImpl() override;

    // Makes a logger for `location` the calling thread's logger (the one it
    // replaces goes, its buffer written) and starts its init().
    static LogImpl &install(Location location);

    // Creates the folder (the owner's alone) and the outputs, then marks the logger ready; in the
    // main thread it then deletes old logs (see clean()) off the thread and
    // completes when that is done. Lines stay waiting if the folder cannot be made.
    QCoro::Task<> init();

    // The worker's folder name: its name without any of / \ : * ? " < > |, or a
    // new time-based UUID when nothing is left (an unnamed worker).
    static QString folderName(const QString &workerName);

    // documents/log/zantrix
    static QString logRoot(const QString &documentsFolder);

    // Deletes, under `path`, the files last modified before `cutoff` and the
    // empty folders; never `keepFolder`, its ancestors or its "latest.log".
    static void clean(const QString &path, const QDateTime &cutoff, const QString &keepFolder);

    // The age after which logs are deleted.
    static constexpr qint64 kMaxAgeSeconds = 604800;

protected:
    void write(LogLevel level, const LogMsg &message, LogRoute route) override;

private:
    Location m_location;
    std::unique_ptr<LogConsoleOutput> m_console;
    std::unique_ptr<LogFileOutput> m_file;
};
