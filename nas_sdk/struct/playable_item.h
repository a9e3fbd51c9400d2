#pragma once

// What the viewer and player ask of every device record they open.
#include "nas_sdk/struct/file_types.h"

#include <QString>

class PlayableItem
{
public:
    virtual ~PlayableItem() = default;

    virtual QString absolutePath() const = 0;
    virtual QString uname() const = 0; // the owner's user name
    virtual FileTypes fileType() const = 0;
    virtual bool livp() const = 0; // a live photo
    // The last segment of absolutePath by default.
    virtual QString fileName() const;

    // "<owner>/<path>/index.list" without a leading "/" and without empty
    // segments: what the player gives to NasMedia::getPlayInfo.
    QString playInfoPath() const;
    // The same ending in "/index.stop", for NasMedia::stop.
    QString stopPath() const;

protected:
    PlayableItem() = default;
    PlayableItem(const PlayableItem &) = default;
    PlayableItem &operator=(const PlayableItem &) = default;
    PlayableItem(PlayableItem &&) = default;
    PlayableItem &operator=(PlayableItem &&) = default;

private:
    QString mediaPath(QStringView ending) const;
};
