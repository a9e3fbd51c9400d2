/*
 * Filters a mixed list down to its playable entries and keeps a cursor on the current one. The
 * constructor translates the start position from the full list to the filtered one; after that the
 * cursor counts in videos alone. Moves stop at either end, and an empty list yields an invalid
 * QVariant.
 */
#include "nas_pc/pages/video_player/video_play_list.h"

#include "nas_core/media/playable_variant.h"
#include "nas_sdk/struct/movie_wall.h"

#include <QMimeDatabase>

namespace {

bool isVideoEntry(const QVariant &item)
{
    if (media::variantItem<SdkFilmsDetailList>(item))
        return true;
    const PlayableItem *playable = media::playableOf(item);
    return playable && !playable->livp() && VideoPlayList::isVideo(*playable);
}

} // namespace

bool VideoPlayList::isVideo(const PlayableItem &item)
{
    if (item.fileType() == FileTypes::video)
        return true;
    static const QMimeDatabase mimeTypes;
    // MatchExtension judges by the name alone, so the file is not opened.
    return mimeTypes.mimeTypeForFile(item.absolutePath(), QMimeDatabase::MatchExtension).name().startsWith(u"video/");
}

VideoPlayList::VideoPlayList(const QVariantList &items, int start, bool isPlayPoster)
    : m_isPlayPoster(isPlayPoster)
{
    // The start counts in `items`; pictures between the videos are skipped.
    for (int i = 0; i < items.size(); ++i) {
        if (!isVideoEntry(items.at(i)))
            continue;
        // The last video at or before the start wins. With picture, A, picture, B and start 2, the
        // index stays 0 and A is current. If no video precedes the start, it is the first one
        // after it.
        if (i <= start)
            m_index = int(m_videos.size());
        m_videos.append(items.at(i));
    }
}

QVariant VideoPlayList::currentItem() const
{
    return m_index >= 0 && m_index < m_videos.size() ? m_videos.at(m_index) : QVariant();
}

QVariant VideoPlayList::nextItem()
{
    if (!isPlayerLast())
        ++m_index;
    return currentItem();
}

QVariant VideoPlayList::prevItem()
{
    if (!isPlayerFirst())
        --m_index;
    return currentItem();
}

void VideoPlayList::choose(int videoIndex)
{
    if (videoIndex >= 0 && videoIndex < m_videos.size())
        m_index = videoIndex;
}

QString VideoPlayList::itemTitle(const QVariant &item)
{
    if (const auto *film = media::variantItem<SdkFilmsDetailList>(item))
        return film->title().isEmpty() ? film->name() : film->title();
    const PlayableItem *playable = media::playableOf(item);
    return playable ? playable->fileName() : QString();
}
