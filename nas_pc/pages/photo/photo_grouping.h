#pragma once

// The timeline's rows: the album grouped by calendar day, a header row
// before each day's entries.
#include "nas_sdk/struct/photo_album.h"

#include <QDate>
#include <QStringList>

#include <optional>
#include <string_view>
#include <vector>

// One calendar day of the timeline.
struct PhotoGroup
{
    QDate day;                // invalid for the entries whose time cannot be read
    std::vector<int> entries; // album indices, in album order
};

// One row of the timeline: a day header or one entry.
struct PhotoRow
{
    bool header = false;
    int index = 0; // the group of a header, the album index of an entry
};

struct PhotoRows
{
    std::vector<PhotoGroup> groups;
    std::vector<PhotoRow> rows;

    bool isEmpty() const { return rows.empty(); }
};

// The calendar day of a creation time in ISO 8601 (a blank may stand for the
// "T"): the date as written, except that a time with an offset counts in UTC
// (as "Z" does). None when the text does not parse.
std::optional<QDate> photoDay(std::string_view createTime);

// The rows of `album`: each day once, in the order of its first entry, its
// entries in album order under its header; entries without a readable time
// gather under one last header with an invalid day.
PhotoRows groupPhotosByDay(const SdkPhotoAlbum &album);

// The paths of a group's entries.
QStringList groupPaths(const PhotoGroup &group, const SdkPhotoAlbum &album);
