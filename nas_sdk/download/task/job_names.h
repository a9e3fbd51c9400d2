#pragma once

// Job names say where a transfer's files lie relative to its task's folders.
// Names of download jobs come from the device; these checks keep every local
// path they lead to inside the folder that the user chose, and make the name
// checked for a clash the name written.
#include <QString>
#include <QStringView>

#include <optional>

// One file or folder name: not empty, not "." or "..", without '/' or NUL.
bool isPlainName(QStringView name);

// A plain name that may become a local file name: also without control
// characters, which the file system would cut at or keep apart from the name
// that was checked.
bool isLocalName(QStringView name);

// Whether a job's name, relative to its task's local folder, stays inside it:
// not absolute, and each segment a local name.
bool staysInside(const QString &relativeName);

// The child job name of a device entry listed in a folder job ("<folder job
// name>/<entry name>"), when the entry lies directly inside the listed folder
// and its own name is a local name; nothing otherwise.
std::optional<QString> childJobName(const QString &folderJobName, const QString &folderPath, const QString &entryPath);

// Where an upload job's local file or folder lies: the folder the user picked
// (the first segment of the job's name, in the task's folder) and the rest of
// the name below it ("Photos/2024/a.jpg": "Photos" and "2024/a.jpg"; "Photos":
// "Photos" and "").
struct PickedPlace
{
    QString folder;
    QString below;
};
PickedPlace pickedPlaceOf(const QString &taskFolder, const QString &jobName);
