// Opening media in the video player: the probe of the play address, the
// quality list, device files and poster-wall films (on the device, in the
// China Mobile 139 drive, from the partner's m3u8 source) and the release of
// a transcode. Play addresses carry the session and are never logged.
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/sp_util.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/video_player/player_kit_state.h"
#include "nas_sdk/api/media.h"
#include "nas_sdk/api/pan.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/network/netutil.h"
#include "nas_sdk/network/network.h"
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/struct/pan.h"
#include "nas_sdk/struct/strategy_model.h"
#include "nas_sdk/struct/string_extension.h"

#include <QMimeDatabase>

using namespace Qt::StringLiterals;
using namespace std::chrono;
using nas_file_manager::i18n::t;

namespace {

// The title that marks the untranscoded entry: setPlist adds an entry with it, and hlsStop skips
// the stop request while it is selected.
const QString kOriginalQuality = u"0P"_s;
// Stands in for the device's quality list when isKvozChannel() holds: it becomes the address of
// the one entry, and getPlayInfo is not called.
const QString kKvozQualityUrl = u"?caps=demax&ffmode=3"_s;
// A cloud address that keeps failing is reopened this often, then left.
constexpr int kCloudRetryLimit = 3;

// Empty when no user repository is registered, so callers build an address without a user rather
// than fail.
QString signedInUser()
{
    const UserRepository *users = NasSdk::userRepository();
    return users ? users->uname() : QString();
}

// The device's own answer to the probe, or nothing when it lets the play go on.
std::optional<QString> probeErrorText(int status)
{
    // A status without a case, 404 for example, gives nothing, and hasPlayerError then lets the
    // open go on to the engine.
    switch (status) {
    case 800: return t().mine().invalidRequestURL();
    case 808:
    case 820: return t().mine().mediaResourceNotFound();
    case 830: return t().mine().serverTranscoderIsNotSupported();
    case 1008: return t().mine().connectionTimeOut();
    default: return std::nullopt;
    }
}

QString joinedMediaPath(const QString &uname, const QString &path, const QString &ending)
{
    // Splitting without empty parts drops leading, doubled and trailing slashes: user "ann", path
    // "/films/a.mkv" and ending "index.stop" join as "ann/films/a.mkv/index.stop".
    return (uname + u'/' + path + u'/' + ending).split(u'/', Qt::SkipEmptyParts).join(u'/');
}

// A video by its kind, or by the MIME type of its name's extension.
bool playsAsVideoFile(const PlayableItem &item)
{
    if (item.fileType() == FileTypes::video)
        return true;
    // Static, so the database is set up once. MatchExtension goes by the name alone, as the path
    // belongs to the device and there is no local file to read.
    static const QMimeDatabase mimeTypes;
    return mimeTypes.mimeTypeForFile(item.absolutePath(), QMimeDatabase::MatchExtension).name().startsWith(u"video/");
}

QString clockText()
{
    return toLocalDateTime(Clock::current()->now()).toString(Qt::ISODateWithMs);
}

} // namespace

bool PlayerKitState::isKvozChannel() const
{
    return m_strategy && m_strategy->isKVOZChannel.value();
}

QString PlayerKitState::getPlayParameters() const
{
    return u"?caps="_s + caps + u"&ffmode=3"_s;
}

QString PlayerKitState::stopPath(const QString &uname, const QString &path)
{
    return joinedMediaPath(uname, path, u"index.stop"_s);
}

// Reads the selected quality through videoSizeUrl(), so videoSizeIndex must be set before the
// address is built.
QString PlayerKitState::playPosterUrl(const QString &path) const
{
    return Thumbnail::playUrl(path, videoSizeUrl(), signedInUser());
}

QString PlayerKitState::partnerM3u8Url(const SdkFilmsDetailList &film) const
{
    const UserRepository *users = NasSdk::userRepository();
    return Thumbnail::serverOrigin(ServerManager::instance().uri()) + u"/hollvue/media/play/"_s + signedInUser()
           + film.absolutePath() + u"?sid="_s + (users ? users->sid() : QString());
}

void PlayerKitState::setPlist(QList<SdkPlayItemInfo> list)
{
    // Outside isKvozChannel() the list holds at least the original after this call, even when the
    // device sent an empty one.
    const bool hasOriginal
        = std::any_of(list.cbegin(), list.cend(), [](const SdkPlayItemInfo &entry) { return entry.title() == kOriginalQuality; });
    // Appended at the end on purpose of order: playDevice and playFilm select the last entry, so
    // an added original is what plays first.
    if (!isKvozChannel() && !hasOriginal)
        list.append(SdkPlayItemInfo(Json{{"title", kOriginalQuality}, {"url", getPlayParameters()}}));
    plist.set(list);
}

QStringList PlayerKitState::videoSizes() const
{
    QStringList titles;
    for (const SdkPlayItemInfo &entry : plist())
        titles.append(entry.title());
    return titles;
}

QString PlayerKitState::videoSizeUrl() const
{
    // The index can be -1 after setVideoSize was given an unknown title, or outlive a longer list;
    // both give an empty string here instead of a read out of range.
    const int index = videoSizeIndex();
    return index >= 0 && index < plist().size() ? plist().at(index).url() : QString();
}

QString PlayerKitState::videoSize() const
{
    const int index = videoSizeIndex();
    return index >= 0 && index < plist().size() ? plist().at(index).title() : QString();
}

void PlayerKitState::setVideoSize(const QString &title)
{
    isShowErrorPlayerWidget.set(false);
    // The index goes first, because both address builders below take the quality from it.
    videoSizeIndex.set(int(videoSizes().indexOf(title)));
    QString address;
    if (posterItem)
        address = playPosterUrl(posterItem->absolutePath());
    else if (const PlayableItem *item = currentPlayable())
        address = Thumbnail::playUrl(item->absolutePath(), videoSizeUrl(), item->uname());
    else
        return;
    // Read before the new open replaces the medium. The engine counts in fractional seconds, so
    // 83.7 resumes at 83.
    const int position = int(m_player ? m_player->position() : 0);
    Log::i(u"switching quality at "_s + QString::number(position) + u" s"_s);
    // The generation is passed on unchanged, since this is still the same item; a later play()
    // raises it and makes this request stale.
    playMedia(address, position, m_openGeneration);
}

QCoro::Task<> PlayerKitState::play(std::optional<PlayerItem> item, int startSeconds)
{
    // Each call outdates the opens still waiting on the device. This happens before the check for
    // an item, so playing nothing also cancels them.
    const int generation = ++m_openGeneration;
    if (!item)
        co_return;
    // Stored before the signal, so that a listener already finds the new item.
    openedItem = item;
    emit itemOpened();
    if (item->playable())
        co_await playDevice(*item, generation);
    else if (const auto *film = item->as<SdkFilmsDetailList>())
        co_await playFilm(*film, startSeconds, generation);
}

QCoro::Task<> PlayerKitState::playDevice(PlayerItem item, int generation)
{
    // The key under which storeResumePosition writes the position, and from which the resume
    // position is read further down.
    resumePath = item.absolutePath();
    // Stored in the member first, because currentPlayable() answers from there and not from the
    // parameter.
    playableItem = item;
    const PlayableItem *playable = currentPlayable();
    if (!playsAsVideoFile(*playable))
        co_return;
    isShowErrorPlayerWidget.set(false);
    // Copied before the first wait: another play() may replace playableItem meanwhile, and the
    // pointer must not be used after that.
    const QString path = playable->absolutePath();
    const QString uname = playable->uname();
    const QString playInfoPath = playable->playInfoPath();
    // The page may close while a device call is out: nothing after one may touch a gone state.
    QPointer<PlayerKitState> self(this);
    const bool refused = co_await hasPlayerError(path, uname);
    if (!self)
        co_return;
    if (refused) {
        isBuffering.set(false);
        co_return;
    }
    if (generation != m_openGeneration)
        co_return;
    // Whole seconds as storeResumePosition left them; a clip left within its first 4 seconds comes
    // back as 1.
    const int resume = int(SpUtil::getInt(path));
    if (isKvozChannel()) {
        setPlist({SdkPlayItemInfo(Json{{"title", kOriginalQuality}, {"url", kKvozQualityUrl}})});
    } else {
        const auto reply = co_await NasMedia::getPlayInfo(playInfoPath);
        // The reply may belong to an item the user has already left; going on would put its
        // qualities into the list of the new one.
        if (!self || generation != m_openGeneration)
            co_return;
        if (!reply.status()) {
            Log::e(u"quality list failed: "_s + reply.msg());
            isBuffering.set(false);
            hasChangeVideo.set(false);
            showError(t().mine().failedRetrieveVideoStreamInfo());
            co_return;
        }
        setPlist(reply.data().plist());
    }
    if (plist().isEmpty()) {
        showError(t().mine().failedRetrieveVideoStreamInfo());
        co_return;
    }
    // Selects the last entry and has to precede videoSizeUrl(). If the device lists two qualities
    // without the original, setPlist makes it three and the index is 2.
    videoSizeIndex.set(int(plist().size()) - 1);
    playMedia(Thumbnail::playUrl(path, videoSizeUrl(), uname), resume, generation);
}

QCoro::Task<> PlayerKitState::playFilm(SdkFilmsDetailList film, int startSeconds, int generation)
{
    resumePath = film.absolutePath();
    posterItem = film;
    // A position greater than the duration is taken as milliseconds: duration 5400 with position
    // 600000 starts at 600. With position 600 the value is used as seconds.
    const qint64 start = film.duration() < film.playPos() ? film.playPos() / 1000 : film.playPos();
    // Cloud films leave here, before the probe and the quality list, which both ask the device
    // about a path of its own.
    if (film.storageType() == u"Mobile139") {
        playCloudVideo(film, int(start), generation);
        co_return;
    }
    // A start position handed in by the page wins over the film's stored one when it is above 0;
    // the other branches ignore it.
    if (film.absolutePath().endsWith(u"m3u8")) {
        playMedia(partnerM3u8Url(film), startSeconds > 0 ? startSeconds : int(start), generation);
        co_return;
    }
    QPointer<PlayerKitState> self(this);
    const bool refused = co_await hasPlayerError(film.absolutePath());
    if (!self)
        co_return;
    if (refused) {
        isBuffering.set(false);
        co_return;
    }
    if (generation != m_openGeneration)
        co_return;
    if (isKvozChannel()) {
        setPlist({SdkPlayItemInfo(Json{{"title", kOriginalQuality}, {"url", kKvozQualityUrl}})});
    } else {
        // Films carry no user of their own here, so the path is put together from the signed-in
        // user.
        const auto reply = co_await NasMedia::getPlayInfo(joinedMediaPath(signedInUser(), film.absolutePath(), u"index.list"_s));
        if (!self || generation != m_openGeneration)
            co_return;
        if (reply.status())
            setPlist(reply.data().plist());
        else
            Log::e(u"film quality list failed: "_s + reply.msg());
    }
    if (plist().isEmpty()) {
        showError(t().mine().failedRetrieveVideoStreamInfo());
        co_return;
    }
    // Must be set before playPosterUrl, which reads the quality through this index.
    videoSizeIndex.set(int(plist().size()) - 1);
    playMedia(playPosterUrl(film.absolutePath()), int(start), generation);
}

QCoro::Task<> PlayerKitState::playCloudVideo(SdkFilmsDetailList film, int start, int generation)
{
    if (film.absolutePath().endsWith(u"m3u8")) {
        playMedia(partnerM3u8Url(film), start, generation);
        co_return;
    }
    QPointer<PlayerKitState> self(this);
    const auto reply = co_await NasCloud::getFileInfo(film.fsId());
    if (!self || generation != m_openGeneration)
        co_return;
    if (reply.status()) {
        // Kept in the state because retryPlayCloudVideo reopens it and playMedia compares against
        // it to keep the retry count.
        cloudPlayUrl = reply.data().presentURL();
        if (cloudPlayUrl.isEmpty()) {
            showError(t().mine().playbackAddressUnavailable());
            co_return;
        }
        // Awaited so that the progress is saved after the open has finished; the player may have
        // closed by then, hence the check of self.
        co_await playMedia(cloudPlayUrl, start, generation);
        if (self)
            savePosterPlayProgress();
    } else if (reply.msg() == u"INVALID_THIRD_PARTY_ACCESS" || reply.msg() == u"MSG_PAN_NEED_LOGIN") {
        showError(t().poster().panLoginFailure());
        emit cloudLoginExpired();
    } else {
        showError(t().mine().failedRetrieveVideoStreamInfo());
    }
}

void PlayerKitState::retryPlayCloudVideo(const QString &text)
{
    if (!posterItem || posterItem->storageType() != u"Mobile139")
        return;
    // The engine's log text is the trigger, since onLogLine passes its lines in while a film is
    // set; other lines must not cost a retry.
    if (!text.contains(u"No video or audio") && !text.contains(u"Failed to open"))
        return;
    if (cloudPlayUrl.isEmpty()) {
        showError(t().mine().playbackAddressUnavailable());
        return;
    }
    // Counted before the comparison: the first three matching lines reopen the address, the fourth
    // and later ones return here.
    if (++m_cloudRetries > kCloudRetryLimit)
        return;
    // The lambda captures nothing and takes parameters instead: these are copied into the
    // coroutine, while captures would vanish with the temporary lambda at the first wait.
    [](QPointer<PlayerKitState> self, int start) -> QCoro::Task<> {
        co_await self->playMedia(self->cloudPlayUrl, start, self->m_openGeneration);
        if (self)
            self->savePosterPlayProgress();
    }(this, int(posterItem->playPos() / 1000));
}

QCoro::Task<bool> PlayerKitState::hasPlayerError(QString path, QString uname)
{
    // Offline counts as refused without sending a probe; the overlay is raised with whatever text
    // it last had.
    if (!NetworkManager::instance().connective()) {
        isShowErrorPlayerWidget.set(true);
        co_return true;
    }
    // playFilm passes the path alone, which means the signed-in user; a device file names its own
    // user.
    const QString user = uname.isEmpty() ? signedInUser() : uname;
    NasRequest request = NasRequest::get(u"/media/play/"_s + user + u'/' + path,
                                         {{u"caps"_s, caps}, {u"ffmode"_s, u"3"_s}});
    // HEAD brings the status without transferring any of the medium.
    request.method = QByteArrayLiteral("HEAD");
    request.options.responseType = ResponseType::bytes;
    // Copied now, because the request is moved into send() and the log lines below still need its
    // path.
    const QString address = request.path;
    std::optional<NasReply> reply;
    QPointer<PlayerKitState> self(this);
    try {
        reply = co_await netutil::client().send(std::move(request));
    } catch (const std::exception &error) {
        Log::e(u"checkPlayUrl failed: "_s + address + u' ' + QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return true; // the player closed: no open goes on
    // A failed probe does not refuse the play: without a status the engine tries the address and
    // reports its own errors.
    if (!reply || !reply->statusCode)
        co_return false;
    Log::i(u"checkPlayUrl:"_s + address + u"  value:"_s + QString::number(*reply->statusCode));
    const std::optional<QString> text = probeErrorText(*reply->statusCode);
    if (!text)
        co_return false;
    showToast(*text);
    showError(*text);
    co_return true;
}

QCoro::Task<> PlayerKitState::playMedia(QString address, int seek, int generation)
{
    // Catches opens that were overtaken while their caller waited, before they can replace the
    // address or the medium.
    if (generation != m_openGeneration || m_closed)
        co_return;
    // Kept for onCompleted, which loads the same address again when the last item has ended.
    mediaUrl = address;
    Log::i(u"opening the medium at "_s + QString::number(seek) + u" s"_s);
    // Reopening the cloud address keeps the count, so the limit spans all its retries; a different
    // address starts again from 0.
    m_cloudRetries = address == cloudPlayUrl ? m_cloudRetries : 0;
    QPointer<PlayerKitState> self(this);
    // The progress is saved once the engine knows the medium's length: right
    // after the request it would report a length of 0.
    const bool loaded = co_await player().openAt(QUrl(address), seek);
    if (!self)
        co_return;
    // If another item was opened during the load, the engine's position and length are no longer
    // this item's to save.
    if (loaded && generation == m_openGeneration)
        saveProgress();
    NasEventBus::fire(StopMusicPlayEvent());
}

QCoro::Task<> PlayerKitState::hlsStop()
{
    // The original is not transcoded, so there is nothing to release and no wait.
    if (videoSize() == kOriginalQuality)
        co_return;
    Log::i(u"hlsStop start "_s + clockText());
    isBuffering.set(true);
    std::optional<QString> path;
    // A device file knows its stop path; for a film it is built from the signed-in user and the
    // film's path.
    if (const PlayableItem *item = currentPlayable())
        path = item->stopPath();
    else if (posterItem)
        path = stopPath(signedInUser(), posterItem->absolutePath());
    if (path) {
        const auto reply = co_await NasMedia::stop(*path);
        if (!reply.status())
            Log::e(u"hlsStop failed"_s);
    }
    // The pause comes after the stop request was answered, or at once without a path; onCompleted
    // opens the next item once it is over.
    co_await Clock::sleep(milliseconds(1500));
    Log::i(u"hlsStop end "_s + clockText());
}
