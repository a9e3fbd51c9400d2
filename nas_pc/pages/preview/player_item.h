#pragma once

// One element of the list a viewer or player shows: a device record that can
// be opened, or a poster-wall film (which is not one and is known by kind).
#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/struct/misc.h"
#include "nas_sdk/struct/movie_wall.h"
#include "nas_sdk/struct/photo.h"
#include "nas_sdk/struct/wx_msg.h"

#include <variant>

class PlayerItem
{
public:
    using Record = std::variant<SdkFileItem, SdkSearchFileItem, SdkRecycleAllItem, SdkShareListItem, SdkPhotoRemote,
                                SdkShortcutItem, SdkRecentHistoryPicture, SdkRecentHistoryItem, SdkWxMsgListItem,
                                SdkFilmsDetailList>;

    PlayerItem() = default;
    template<class R>
        requires std::is_constructible_v<Record, R>
    PlayerItem(R record) : m_record(std::move(record)) // NOLINT: a record is an item
    {
    }

    template<class R>
    const R *as() const
    {
        return std::get_if<R>(&m_record);
    }
    const Record &record() const { return m_record; }

    // Null for a film.
    const PlayableItem *playable() const;
    const SdkObject &object() const;

    bool isFilm() const { return as<SdkFilmsDetailList>() != nullptr; }
    bool isWxMsg() const { return as<SdkWxMsgListItem>() != nullptr; }
    bool isPhoto() const { return as<SdkPhotoRemote>() != nullptr; }
    bool isHistoryPicture() const { return as<SdkRecentHistoryPicture>() != nullptr; }
    // A file-tree record: a listing, search, recycle-bin or share entry.
    bool isFileRecord() const;
    // The record when it is one of the file tree's, as the file operations take it.
    std::optional<SdkFileItem> fileRecord() const;

    QString absolutePath() const;
    QString uname() const;       // empty for a film
    bool livp() const;           // false for a film
    bool isPicture() const;      // a record whose kind is a picture
    // A chat-robot video, any other record of video kind, every film.
    bool playsAsVideo() const;
    // The title a viewer shows: the name, wrappable anywhere; a film's title or name.
    QString title() const;

    // After a rename: the path's last segment and the record's name key take `newName`.
    void rename(const QString &newName);

    friend bool operator==(const PlayerItem &a, const PlayerItem &b) = default;

private:
    SdkObject &mutableObject();

    Record m_record;
};
