#pragma once

// The list the video player walks: the videos of the list it was opened from
// (device records held in QVariants) or, in poster mode, poster-wall films
// (SdkFilmsDetailList). The opener registers one in the locator before it
// opens the player page; the page and its controller find it there.
#include "nas_core/observable/observable.h"

#include <QVariantList>

class PlayableItem;

class VideoPlayList
{
public:
    // `items`: what the list holds; only the videos (and films) are played.
    VideoPlayList(const QVariantList &items, int start, bool isPlayPoster = false);

    bool isPlayPoster() const { return m_isPlayPoster; }
    const QVariantList &videoItems() const { return m_videos; }
    // Index into videoItems of the item being played.
    int index() const { return m_index; }

    QVariant currentItem() const;
    bool isPlayerFirst() const { return m_index <= 0; }
    bool isPlayerLast() const { return m_index >= m_videos.size() - 1; }
    // Move on (or back) and give the item now current.
    QVariant nextItem();
    QVariant prevItem();
    void choose(int videoIndex);

    // A video by its type, or by the MIME type of its name's extension.
    static bool isVideo(const PlayableItem &item);
    // The file name of a device item, the title of a film.
    static QString itemTitle(const QVariant &item);
    QString currentTitle() const { return itemTitle(currentItem()); }
    // Shown instead of currentTitle when not empty.
    Observable<QString> titleOverride;

private:
    QVariantList m_videos;
    int m_index = 0;
    bool m_isPlayPoster = false;
};
