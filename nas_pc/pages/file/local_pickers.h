#pragma once

// The operating system's file and folder pickers, replaceable so that tests
// and the screenshot programs answer them. Empty or nothing when cancelled.
// The system's open in the folder of the last pick, else in the user's home.
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

struct LocalPickers
{
    std::function<QCoro::Task<QStringList>()> files;              // several local files
    std::function<QCoro::Task<std::optional<QString>>()> folder;  // one local folder
    // One local file whose name fits `filter` ("Torrent (*.torrent)").
    std::function<QCoro::Task<std::optional<QString>>(QString filter)> file;

    // The pickers in use; the system's dialogs until replaced.
    static LocalPickers &instance();
    static void replace(LocalPickers pickers);
};
