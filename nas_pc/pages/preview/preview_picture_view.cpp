/*
 * Shows one item of the viewer, choosing between its thumbnail and its full-size file. The
 * constructor looks for a cached full-size copy, showSource turns the flags into an image request,
 * and the first frame triggers decideOrigin, which settles the final choice from the file size and
 * reports it to the viewer. Chat-robot messages keep that choice in their own record, while the
 * other kinds use m_useOrigin. A live photo also plays a motion video under the still, using the
 * LivpSdk passed in, and the still's opacity decides which of the two is seen.
 */
#include "nas_pc/pages/preview/preview_picture_view.h"

#include "nas_core/media/media_player.h"
#include "nas_core/media/media_video_view.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/preview/live_photo_badge.h"
#include "nas_pc/pages/preview/livp_sdk.h"
#include "nas_pc/pages/preview/picture_source.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_pc/pages/preview/preview_image_view.h"
#include "nas_pc/pages/preview/preview_images.h"
#include "nas_sdk/api/fs.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"

#include <QPushButton>
#include <QVariantAnimation>

#include <utility>

using namespace picture_source;

namespace {

constexpr int kPlayButtonSize = 64;
// The still picture and the motion video of a live photo fade over each other.
constexpr int kMotionFadeMs = 500;

// Gives an empty name while there is no user repository, so callers need no null check of their
// own.
QString signedInUser()
{
    const UserRepository *users = NasSdk::userRepository();
    return users ? users->uname() : QString();
}

} // namespace

// The order of the tests decides: a chat-robot message is recognised first, then shortcuts and
// history entries, and whatever is left counts as a photo, videos included.
PreviewPictureView::Kind PreviewPictureView::kindOf(const PlayerItem &item)
{
    if (item.isWxMsg())
        return Kind::wxRobot;
    if (item.as<SdkShortcutItem>() || item.isHistoryPicture() || item.as<SdkRecentHistoryItem>())
        return Kind::history;
    return Kind::photo;
}

// The item is moved into m_item, so the kind has to be read from m_item and not from the emptied
// parameter; this relies on m_item being declared before m_kind.
PreviewPictureView::PreviewPictureView(PlayerItem item, bool origin, PlayerSdk &player, LivpSdk &livp, QWidget *parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_kind(kindOf(m_item))
    , m_player(player)
    , m_livp(livp)
    , m_image(new PreviewImageView(this))
{
    loadPreviewImages();
    // Pictures shown are reported to the history when the viewer closes; chat-robot
    // messages, favourite videos and history films are not pictures of it.
    const bool isHistoryFilm = m_item.as<SdkRecentHistoryItem>() && m_item.object().getInt("type") == 5;
    const bool isFavouriteVideo = m_item.as<SdkShortcutItem>() && m_item.playable()->fileType() == FileTypes::video;
    if (m_kind == Kind::photo ? m_item.isPicture() : (m_kind == Kind::history && !isHistoryFilm && !isFavouriteVideo))
        m_player.viewedItems.push_back(m_item);

    if (m_kind == Kind::wxRobot)
        m_useOrigin = m_item.as<SdkWxMsgListItem>()->origin();
    else
        m_useOrigin = origin && !isHeic(path());

    m_player.rotation.bind(this, [this](double radians) { m_image->setRotation(radians); });
    if (m_item.livp()) {
        auto *badge = new LivePhotoBadge(this);
        connect(badge, &LivePhotoBadge::entered, this, &PreviewPictureView::playMotion);
        connect(badge, &LivePhotoBadge::left, this, &PreviewPictureView::stopMotion);
        m_badge = badge;
    }
    if (m_item.playsAsVideo()) {
        m_play = new QPushButton(this);
        m_play->setObjectName(QStringLiteral("previewPlay"));
        m_play->setFlat(true);
        m_play->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
        m_play->setIcon(assetIcon(QStringLiteral("preview/icon_play")));
        m_play->setIconSize(QSize(kPlayButtonSize, kPlayButtonSize));
        m_play->setFixedSize(kPlayButtonSize, kPlayButtonSize);
        m_play->setCursor(Qt::PointingHandCursor);
        connect(m_play, &QPushButton::clicked, this, [this] {
            const auto *entry = m_item.as<SdkRecentHistoryItem>();
            emit playRequested(entry ? entry->pos() : 0);
        });
    }
    // Connected before the first source is set, so its first frame cannot be missed. The queued
    // delivery lets the image view finish its own work before decideOrigin possibly gives it
    // another source.
    connect(m_image, &PreviewImageView::firstFrame, this, &PreviewPictureView::decideOrigin, Qt::QueuedConnection);
    showCachedOriginOrSource();
}

PreviewPictureView::~PreviewPictureView()
{
    // The motion view is still alive here, since child widgets are deleted only after this body.
    // Testing it keeps a page that never played a motion from stopping one that belongs to another
    // page sharing m_livp.
    if (m_motion && m_livp.hasPlayer())
        m_livp.stopMotion();
}

QString PreviewPictureView::path() const
{
    return m_item.absolutePath();
}

QString PreviewPictureView::owner() const
{
    // A chat-robot message names the signed-in user's space.
    return m_kind == Kind::wxRobot ? signedInUser() : m_item.uname();
}

bool PreviewPictureView::showsOrigin() const
{
    if (m_kind == Kind::wxRobot)
        return m_item.as<SdkWxMsgListItem>()->origin();
    return m_useOrigin;
}

// Videos, HEIC and animated files, and items already set to full size gain nothing from a cache
// lookup and go straight to showSource. For the rest, memory is asked first because it answers at
// once.
void PreviewPictureView::showCachedOriginOrSource()
{
    const QString file = path();
    const bool picture = m_kind == Kind::wxRobot ? !m_item.playsAsVideo() : m_item.isPicture();
    if (!picture || showsOrigin() || isHeic(file) || isAnimated(file)) {
        showSource();
        return;
    }
    // A full-size file the cache already holds is shown from the first frame,
    // without a thumbnail before it.
    const QString key = originRequest(file, owner(), {}).key;
    if (ImageCache::instance().holdsInMemory(key)) {
        useCachedOrigin();
        return;
    }
    // The lambda captures nothing and takes its values as parameters, which live in the coroutine
    // frame; captures would die with the temporary lambda at the first suspension. The view may be
    // closed during the wait, hence the QPointer test after it.
    [](QPointer<PreviewPictureView> self, QString key) -> QCoro::Task<> {
        const bool held = co_await ImageCache::instance().holds(key);
        if (!self)
            co_return;
        if (held)
            self->useCachedOrigin();
        else
            self->showSource();
    }(this, key);
}

// Both flags must be set before showSource reads them: one selects the full-size file, the other
// drops the thumbnail placed before it.
void PreviewPictureView::useCachedOrigin()
{
    m_originCached = true;
    if (m_kind == Kind::wxRobot)
        keepMessageOrigin();
    else
        m_useOrigin = true;
    showSource();
}

void PreviewPictureView::keepMessageOrigin()
{
    // Kept in the record, so that the message opens full-size next time.
    SdkWxMsgListItem updated = *m_item.as<SdkWxMsgListItem>();
    updated.setOrigin(true);
    m_item = updated;
    // The list may have lost the message meanwhile (index -1), or hold a different kind of record
    // under the same path, which must not be overwritten.
    const int index = m_player.indexOfPath(path());
    if (index >= 0 && m_player.items.at(index).isWxMsg())
        m_player.items.replace(index, m_item);
}

// Works out two answers: whether to load the whole file, and whether the thumbnail fills in while
// it loads. For example, a still photo with m_useOrigin set and nothing cached gives whole and
// standIn both true; once m_originCached is set, standIn turns false. An animated file is loaded
// whole without a thumbnail, and a photo-kind video gets only its thumbnail.
void PreviewPictureView::showSource()
{
    const QString file = path();
    const QString user = owner();
    const bool animated = isAnimated(file);
    bool whole = false;
    bool standIn = false;
    switch (m_kind) {
    case Kind::photo:
        whole = m_item.isPicture() && (m_useOrigin || animated);
        standIn = whole && m_useOrigin && !animated && !m_originCached;
        break;
    case Kind::history:
        whole = m_useOrigin || animated;
        break;
    case Kind::wxRobot: {
        const auto *message = m_item.as<SdkWxMsgListItem>();
        whole = message->msgtype() != u"video" && (message->origin() || animated || message->msgtype() == u"emotion");
        standIn = whole && message->origin() && !animated && !m_originCached;
        break;
    }
    }
    const ImageRequest thumbnail = thumbnailRequest(file, user, {});
    if (whole)
        m_image->setSource(originRequest(file, user, {}), standIn ? std::optional(thumbnail) : std::nullopt);
    else
        m_image->setSource(thumbnail);
}

// Comparing the request keys tells the full-size file from the thumbnail, whose pixel size would
// be wrong as the picture's resolution.
QSize PreviewPictureView::shownResolution() const
{
    if (!m_image->showsSource() || m_image->source().key != originRequest(path(), owner(), {}).key)
        return {};
    return m_image->sourcePictureSize();
}

// Messages ignore the viewer's flag because their record carries its own. For a HEIC file the
// wanted value becomes false, so asking for full size reloads nothing.
void PreviewPictureView::setOrigin(bool origin)
{
    if (m_kind == Kind::wxRobot)
        return;
    const bool use = origin && !isHeic(path());
    if (use == m_useOrigin)
        return;
    m_useOrigin = use;
    showSource();
}

void PreviewPictureView::decideOrigin()
{
    const QString file = path();
    if (m_kind == Kind::wxRobot) {
        const auto *message = m_item.as<SdkWxMsgListItem>();
        // Only the record changes here: the picture on screen is not reloaded, and no
        // originReported is sent for a message.
        if (!message->origin() && startsFullSize(message->data().file_size()))
            keepMessageOrigin();
        return;
    }
    if (m_useOrigin) {
        emit originReported(true);
        return;
    }
    // HEIC keeps its thumbnail whatever its size; for a photo the viewer's flag is still told
    // true, for a history entry nothing is reported.
    if (isHeic(file)) {
        if (m_kind == Kind::photo)
            emit originReported(true);
        return;
    }
    // A file record already carries its size, so no request is needed. An animated one is shown
    // whole anyway and leaves the viewer's flag alone.
    if (m_kind == Kind::photo && m_item.isFileRecord()) {
        if (!isAnimated(file))
            applySize(m_item.object().getInt("file_size"));
        return;
    }
    QPointer<PreviewPictureView> self(this);
    [](QPointer<PreviewPictureView> self, QString file, QString user) -> QCoro::Task<> {
        // Other entries have to ask the device for the size. A failed reply is passed on as -1,
        // and a view closed during the wait is skipped.
        const auto reply = co_await NasFS::fileInfo(file, user);
        if (self)
            self->applySize(reply.status() ? reply.data().getInt("file_size") : -1);
    }(self, file, owner());
}

// The source is reloaded only when the choice really changes, but the result is reported either
// way so that the viewer's flag follows this item.
void PreviewPictureView::applySize(qint64 size)
{
    const bool use = startsFullSize(size);
    if (use != m_useOrigin) {
        m_useOrigin = use;
        showSource();
    }
    emit originReported(m_useOrigin);
}

void PreviewPictureView::playMotion()
{
    const QUrl url = LivpSdk::motionUrl(*m_item.playable());
    Log::d(QStringLiteral("playPath: ") + url.path());
    // The motion view is built on the first play and reused by later ones, so the connections
    // below are made once.
    if (!m_motion) {
        m_motion = new MediaVideoView(&m_livp.player(), this);
        m_motion->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_motion->hide();
        m_motion->stackUnder(m_image);
        // The still stays until the motion has a frame to show: before it the view is black.
        const auto showMotion = [this] { fadeToMotion(m_motionDrawn && m_livp.isPlaying() && !m_livp.isBuffering()); };
        // Playing, buffering and the first frame can change in whatever order, so each of them
        // re-evaluates the same condition; buffering in mid-play therefore brings the still back.
        connect(&m_livp.isPlaying, &ObservableSignals::changed, m_motion, showMotion);
        connect(&m_livp.isBuffering, &ObservableSignals::changed, m_motion, showMotion);
        connect(m_motion, &MediaVideoView::frameReady, m_motion, [this, showMotion] {
            // The exchange lets only the first frame of a play through; later frames find the flag
            // already true.
            if (!std::exchange(m_motionDrawn, true))
                showMotion();
        });
        layoutChildren();
        if (m_badge)
            m_badge->raise();
    }
    // Cleared before the new play starts, or the frame left from the previous one would count as
    // drawn.
    m_motionDrawn = false;
    // On the GPU the view draws only once shown: it waits under the still.
    if (m_motion->usesOpenGl())
        m_motion->show();
    m_livp.playMotion(url);
}

void PreviewPictureView::stopMotion()
{
    fadeToMotion(false);
    if (m_livp.hasPlayer())
        m_livp.stopMotion();
}

// Animates the opacity of the still only; the motion view is just shown before the fade and hidden
// once the still covers it fully.
void PreviewPictureView::fadeToMotion(bool toMotion)
{
    if (!m_motion)
        return;
    if (toMotion)
        m_motion->show();
    if (!m_fade) {
        m_fade = new QVariantAnimation(this);
        m_fade->setDuration(kMotionFadeMs);
        m_fade->setEasingCurve(QEasingCurve::InOutCubic);
        connect(m_fade, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &opacity) { m_image->setOpacity(opacity.toReal()); });
        connect(m_fade, &QVariantAnimation::finished, this, [this] {
            if (m_motion && m_image->opacity() >= 1.0)
                m_motion->hide();
        });
    }
    const qreal target = toMotion ? 0.0 : 1.0;
    // Several signals can ask for the same direction, and restarting would stretch the fade each
    // time.
    if (m_fade->state() == QAbstractAnimation::Running && m_fade->endValue().toReal() == target)
        return;
    m_fade->stop();
    // No animation runs when the opacity is already at the target, so finished will not fire and
    // the hiding has to happen here.
    if (m_image->opacity() == target) {
        if (!toMotion)
            m_motion->hide();
        return;
    }
    // Starts from the present opacity so that a reversal does not jump: turned back at 0.4, the
    // still goes from 0.4 to 1.0.
    m_fade->setStartValue(m_image->opacity());
    m_fade->setEndValue(target);
    m_fade->start();
}

void PreviewPictureView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void PreviewPictureView::layoutChildren()
{
    m_image->setGeometry(rect());
    if (m_motion)
        m_motion->setGeometry(rect());
    if (m_badge)
        m_badge->move(24, 72);
    // In an 800 by 600 view the centre is (399, 299), which puts the button's corner at (367,
    // 267).
    if (m_play)
        m_play->move(rect().center() - QPoint(kPlayButtonSize / 2, kPlayButtonSize / 2));
}
