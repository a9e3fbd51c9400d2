#pragma once

// Opening a device file by its kind, for every list of device entries: the
// viewer over the list's pictures and videos, the music player over its audio
// files, a document fetched into the download folder and opened with the
// system, anything else offered for download.
#include "nas_core/observable/observable_list.h"
#include "nas_sdk/struct/file_item.h"

#include <QList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

struct DownloadItem;

// How the viewer treats the device entries it is opened over.
enum class PreviewFrom {
    fileList, // the file page's rows: its more menu adds rename and favourite
    list,     // another list of entries (search hits): their own actions
    shared,   // shares, favourites and history: shown as history entries are,
              // to look at, rotate and download only
};

// What opening reads and changes of the list that shows the entry. Each
// function may be called after the list went; it then does nothing.
struct FileRowList
{
    std::function<std::vector<SdkFileItem>()> rows;
    std::function<void(const SdkFileItem &)> selectOnly;
    std::function<void()> unselectAll;
    std::function<void(const QString &path, qint64 status)> setStatus;
    std::optional<QString> owner; // whose the entries are when another user's
    PreviewFrom previewFrom = PreviewFrom::list;
};

// How pictures and videos are shown; replaced where a viewer exists.
using FilePreviewer = std::function<void(QList<SdkFileItem> items, int index, PreviewFrom from)>;
// Gives the one it replaces.
FilePreviewer setFilePreviewer(FilePreviewer previewer);
// Opens the viewer over `items` at `index`.
void previewFiles(QList<SdkFileItem> items, int index, PreviewFrom from);

// A picture or video by its kind, or a video by its extension; with
// `filesOnlyByName` a folder never counts by its name.
bool isPreviewable(const SdkFileItem &item, bool filesOnlyByName);

// Opens a file (not a folder) of `list`: the viewer, the player, the
// document, or the question whether to download it.
void openFileByKind(const SdkFileItem &item, FileRowList list);

// The download request of a row: a live photo asks for its motion file.
DownloadItem rowDownloadItem(const SdkFileItem &item);

// Sets the client's document state (1 local, 2 fetching) of the row at `path`.
void setRowStatus(ObservableList<SdkFileItem> &rows, const QString &path, qint64 status);

// Opens the main page's file section at the device folder `path` as a route of its own.
void openFolderPage(const QString &path);
