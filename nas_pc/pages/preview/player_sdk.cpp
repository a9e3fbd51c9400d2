/*
 * Keeps the list a viewer pages through and moves within it in one of two modes: by the page
 * controller or, for poster lists, by tempPlayerPosterIndex. initPlayer fills the list and has to
 * run before the moves. nextItem and prevItem pick from the videos alone and, outside poster mode,
 * map the pick back to its page in the full list. Bus events about renamed, removed or moved files
 * reach the list through onFileEvent. doFileAction turns the picture itself and hands other
 * actions to runPlayerAction.
 */
#include "nas_pc/pages/preview/player_sdk.h"

#include "nas_core/router/locator.h"
#include "nas_core/utils/regexp_util.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/preview/player_actions.h"
#include "nas_sdk/log/log.h"


#include <cmath>
#include <numbers>

using nas_file_manager::i18n::t;

PlayerSdk::PlayerSdk(QObject *parent) : QObject(parent)
{
    onInit();
}

PlayerSdk::~PlayerSdk()
{
    onClose();
}

PlayerSdk &PlayerSdk::put(Locator &locator)
{
    // The registered one, unless its route is on its way out: its list would
    // go with that route under whoever took it.
    return *locator.put(std::make_unique<PlayerSdk>());
}

void PlayerSdk::onInit()
{
    // The handler captures this, so the subscription is kept for onClose, which the destructor
    // runs, to cancel.
    m_subscriptions.push_back(NasEventBus::on<BusEvent>([this](const BusEvent &event) { onFileEvent(event); }));
}

void PlayerSdk::onClose()
{
    for (EventSubscription &subscription : m_subscriptions)
        subscription.cancel();
    m_subscriptions.clear();
}

void PlayerSdk::initPlayer(int index, std::vector<PlayerItem> list, bool isPlayPoster)
{
    items.assign(std::move(list));
    currentIndex.set(index);
    this->isPlayPoster = isPlayPoster;
    // The controller is replaced, not reused, so a view has to watch pageController to hear the
    // jumps of the current one.
    pageController.set(std::make_shared<PlayerPageController>(index));
}

std::optional<PlayerItem> PlayerSdk::currentItem() const
{
    int index = tempPlayerPosterIndex;
    // A page between two items is cut to a whole number, so 2.7 gives item 2.
    if (!isPlayPoster)
        index = int(pageController()->page().value_or(0.0));
    if (index < 0 || index >= items.size())
        return std::nullopt;
    return items.at(index);
}

QList<ShownDeviceFile> PlayerSdk::currentDeviceFile() const
{
    const std::optional<PlayerItem> item = currentItem();
    if (!item || item->isFilm())
        return {};
    return {{item->absolutePath(), item->object().getBool("is_usb")}};
}

QString PlayerSdk::currentTitle() const
{
    const std::optional<PlayerItem> item = currentItem();
    return item ? itemTitle(*item) : QString();
}

QString PlayerSdk::itemTitle(const PlayerItem &item)
{
    // The episodes of a series share its title: each is told by its number.
    const auto *film = item.as<SdkFilmsDetailList>();
    if (film && film->episode() > 0 && !film->title().isEmpty())
        return film->title() + u' ' + t().poster().episode(film->episode());
    return item.title();
}

QString PlayerSdk::getRobotTitle(const QString &path)
{
    // Without a slash lastIndexOf gives -1, and the whole path is the segment. "/a/film.part1.mkv"
    // gives the segment "film.part1.mkv", dot 10 and the name "film.part1". A segment without a
    // dot gives an empty title.
    const QString segment = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = segment.lastIndexOf(u'.');
    if (dot < 0) {
        Log::d("投屏的电影名称截取异常 error no extension");
        return {};
    }
    const QString name = segment.left(dot);
    Log::d(QStringLiteral("投屏的电影名称 name: ") + name);
    return FixAutoLines::fixAutoLines(name);
}

std::vector<PlayerItem> PlayerSdk::videoItems() const
{
    std::vector<PlayerItem> videos;
    for (const PlayerItem &item : items.items()) {
        if (item.playsAsVideo())
            videos.push_back(item);
    }
    return videos;
}

// Of equal items the first counts. -1 stands both for no current item and for one that is no
// video, and nextItem and prevItem reckon with it.
int PlayerSdk::videoPosition(const std::vector<PlayerItem> &videos, const std::optional<PlayerItem> &item) const
{
    if (!item)
        return -1;
    const auto found = std::find(videos.begin(), videos.end(), *item);
    return found == videos.end() ? -1 : int(found - videos.begin());
}

// `position` counts videos only while the pager counts all items, so the video is looked up again
// in the full list. In the list photo, video A, photo, video B, position 1 is video B and the
// pager goes to page 3.
std::optional<PlayerItem> PlayerSdk::jumpToVideo(const std::vector<PlayerItem> &videos, int position)
{
    if (position < 0 || position >= int(videos.size()))
        return std::nullopt;
    const PlayerItem &video = videos[std::size_t(position)];
    const auto &list = items.items();
    const auto found = std::find(list.begin(), list.end(), video);
    if (found != list.end())
        pageController()->jumpToPage(int(found - list.begin()));
    return video;
}

std::optional<PlayerItem> PlayerSdk::posterFilm(const std::vector<PlayerItem> &videos)
{
    if (tempPlayerPosterIndex < 0 || tempPlayerPosterIndex >= int(videos.size()))
        return std::nullopt;
    const PlayerItem &film = videos[std::size_t(tempPlayerPosterIndex)];
    titleOverride.set(itemTitle(film));
    return film;
}

std::optional<PlayerItem> PlayerSdk::nextItem()
{
    const std::vector<PlayerItem> videos = videoItems();
    if (isPlayPoster) {
        ++tempPlayerPosterIndex;
        return posterFilm(videos);
    }
    const int position = videoPosition(videos, currentItem());
    // A current item that is no video has position -1, so the step lands on the first video; on
    // the last one min() stays there. With no videos the target is min(0, -1) = -1, and
    // jumpToVideo returns none.
    return jumpToVideo(videos, std::min(position + 1, int(videos.size()) - 1));
}

std::optional<PlayerItem> PlayerSdk::prevItem()
{
    const std::vector<PlayerItem> videos = videoItems();
    if (isPlayPoster) {
        --tempPlayerPosterIndex;
        Log::d(QStringLiteral("tempPlayerPosterIndex : ") + QString::number(tempPlayerPosterIndex));
        return posterFilm(videos);
    }
    const int position = videoPosition(videos, currentItem());
    // Positions 1, 0 and -1 all lead to the first video; with no videos jumpToVideo turns 0 down.
    return jumpToVideo(videos, std::max(position - 1, 0));
}

bool PlayerSdk::isPlayerFirst() const
{
    const std::vector<PlayerItem> videos = videoItems();
    return !videos.empty() && currentItem() == videos.front();
}

bool PlayerSdk::isPlayerLast() const
{
    const std::vector<PlayerItem> videos = videoItems();
    return !videos.empty() && currentItem() == videos.back();
}

void PlayerSdk::updatePageIndex()
{
    PlayerPageController &pager = *pageController();
    const int page = pager.page() ? int(*pager.page()) : -1;
    if (page > 0)
        currentIndex.set(page);
    Log::d(QStringLiteral("_updatePageIndex: ") + QString::number(page));
    // A page of -1, when no view reports one, or a page past the end sends the pager to 0.
    pager.jumpToPage(page >= 0 && page < items.size() ? page : 0);
}

// The list shrinks first, and the indexes are then measured against the new size. When the last
// item goes, currentIndex falls to 0 - 1 = -1, the sign to close, while previewIndex stops at 0.
// The signal comes after both are settled. An index out of range, such as the -1 of indexOfPath,
// changes nothing.
void PlayerSdk::removeItemAt(int index)
{
    if (index < 0 || index >= items.size())
        return;
    items.removeAt(index);
    updatePageIndex();
    if (currentIndex() >= items.size())
        currentIndex.set(items.size() - 1);
    if (previewIndex() >= items.size())
        previewIndex.set(std::max(items.size() - 1, 0));
    if (currentIndex() == -1)
        emit closeRequested();
}

int PlayerSdk::indexOfPath(const QString &path) const
{
    const auto &list = items.items();
    const auto found
        = std::find_if(list.begin(), list.end(), [&](const PlayerItem &item) { return item.absolutePath() == path; });
    return found == list.end() ? -1 : int(found - list.begin());
}

void PlayerSdk::onFileEvent(const BusEvent &event)
{
    if (const auto *rename = dynamic_cast<const FileRenameEvent *>(&event)) {
        if (rename->sources.isEmpty() || rename->newName.isEmpty())
            return;
        const int index = indexOfPath(rename->sources.first());
        if (index < 0)
            return;
        // The new name goes into a copy, which replace() then puts into the list.
        PlayerItem item = items.at(index);
        item.rename(rename->newName);
        renamedTitle.set(rename->newName);
        items.replace(index, std::move(item));
        return;
    }
    QStringList sources;
    if (const auto *remove = dynamic_cast<const FileRemoveEvent *>(&event))
        sources = remove->sources;
    else if (const auto *move = dynamic_cast<const FileMoveEvent *>(&event))
        sources = move->sources;
    // Events of other kinds leave `sources` empty and end here; a path that is not in the list
    // gives -1, which removeItemAt ignores.
    if (!sources.isEmpty())
        removeItemAt(indexOfPath(sources.first()));
}

QCoro::Task<> PlayerSdk::doFileAction(FileActionType type)
{
    // An empty list has to stop here: the clamp below would get an upper bound of -1, under its
    // lower bound, which is undefined.
    if (items.isEmpty())
        co_return;
    if (type == FileActionType::rotate) {
        // A quarter turn counter-clockwise per press.
        constexpr double pi = std::numbers::pi;
        const double now = rotation();
        double next = 0.0;
        // The angle runs 0, -pi/2, -pi, pi/2 and back to 0, the start value of `next`. Comparing
        // doubles exactly works for the angles set here, as they come from the same expressions.
        if (now == 0.0)
            next = -pi / 2;
        else if (now == -pi / 2)
            next = -pi;
        else if (now == -pi)
            next = pi / 2;
        rotation.set(next);
        co_return;
    }
    // The action works on the item it took now, whatever the list does meanwhile.
    co_await runPlayerAction(*this, type, items.at(std::clamp(previewIndex(), 0, items.size() - 1)));
}
