/*
 * Builds the widget that shows one chat message. newWxMessageView takes the message's type string,
 * hands the payload or the message itself to the builder for that kind and returns a widget, never
 * null, owned by the given parent. The image, video and emotion builders turn a device path and
 * the signed-in user's name into picture requests. Building a file row can also write the
 * message's download status, so it is more than a read. The text helpers at the end escape and
 * link message text and format durations for the builders above.
 */
#include "nas_pc/pages/wx_robot/wx_robot_views.h"

#include "nas_core/style/text_styles.h"
#include "nas_core/utils/doc_file_download.h"
#include "nas_core/utils/file_type_utils.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/max_lines_label.h"
#include "nas_core/widget/spinner.h"
#include "nas_pc/pages/wx_robot/wx_picture.h"
#include "nas_pc/pages/wx_robot/wx_robot_audio_widget.h"
#include "nas_pc/pages/wx_robot/wx_robot_sdk.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kLightBox = QStringLiteral("#F5F6FA");
// The location card's address band.
constexpr int kAddressBandHeight = 38;

QString signedInName()
{
    UserRepository *users = NasSdk::userRepository();
    return users ? users->uname() : QString();
}

QFrame *lightBox(QWidget *parent, const QString &colour = kLightBox)
{
    // The style is bound to the object name, so the fill and the rounded corners stay on this
    // frame and do not spread to the widgets put inside it.
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("wxBox"));
    box->setStyleSheet(QStringLiteral("#wxBox{background:%1;border-radius:8px;}").arg(colour));
    return box;
}

QLabel *clampedLabel(const QString &text, const TextStyle &style, int lines, QWidget *parent)
{
    auto *label = new MaxLinesLabel(text, lines, parent);
    style.applyTo(label);
    return label;
}

QWidget *textView(const SdkWxMsgData &payload, QWidget *parent)
{
    QFrame *box = lightBox(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    auto *label = new QLabel(wxLinkifiedText(payload.content()), box);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    getBlackStyle(14, 700).applyTo(label);
    // Six lines at most. The cap comes from the line spacing of the label's own font, so it is
    // worked out after the style has been applied.
    label->setMaximumHeight(QFontMetrics(label->font()).lineSpacing() * 6);
    label->setOpenExternalLinks(false);
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString &link) {
        const QUrl url(link);
        // Only web and mail addresses leave the application.
        const bool allowed = url.scheme() == u"http" || url.scheme() == u"https" || url.scheme() == u"mailto";
        // The left side is tested first, so a refused link never reaches openUrl. A refusal and a
        // failed launch end in the same log line.
        if (!allowed || !QDesktopServices::openUrl(url))
            Log::e(QStringLiteral("Could not launch ") + link);
    });
    column->addWidget(label);
    return box;
}

// A blurred back layer with a sharper picture in front.
QWidget *layeredPicture(int height, WxPicture *back, QWidget *front, int sideRoom, QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setFixedHeight(height);
    // Child order decides what lies on top: the back picture joins the view before frontBox is
    // created, and both share cell (0, 0), so the front is drawn over it. The callers pass both
    // pictures without a parent; from here the view owns them.
    back->setParent(view);
    auto *stack = new QGridLayout(view);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(back, 0, 0);
    auto *frontBox = new QWidget(view);
    auto *frontRow = new QHBoxLayout(frontBox);
    frontRow->setContentsMargins(sideRoom, 0, sideRoom, 0);
    front->setParent(frontBox);
    frontRow->addWidget(front);
    stack->addWidget(frontBox, 0, 0);
    return view;
}

QWidget *imageView(const SdkWxMsgData &payload, QWidget *parent)
{
    const QString path = payload.getString("absolute_path");
    const QString uname = signedInName();
    auto *back = new WxPicture(devicePicture(path, uname, DevicePictureKind::thumbnail, {400, 140}),
                               {.blur = 7, .veilAlpha = 77});
    auto *front = new WxPicture(devicePicture(path, uname, DevicePictureKind::normal, {400, 140}), {.radius = 0});
    // The front leaves 46 pixels free on either side, where the blurred thumbnail shows. In a view
    // 400 pixels wide the sharp picture gets 308.
    return layeredPicture(140, back, front, 46, parent);
}

QWidget *videoView(const SdkWxMsgData &payload, QWidget *parent)
{
    const QString path = payload.getString("absolute_path");
    const QString uname = signedInName();
    const ImageRequest thumbnail = devicePicture(path, uname, DevicePictureKind::thumbnail, {400, 160});
    // Both layers use one thumbnail request. The back is told to do nothing if it fails, which
    // leaves a failure to the front. The front's contain fit keeps the whole frame in sight.
    auto *back = new WxPicture(thumbnail, {.blur = 10, .veilAlpha = 128, .onFailure = WxPicture::OnFailure::nothing});
    auto *front = new WxPicture(thumbnail, {.fit = WxPicture::Fit::contain, .radius = 0});
    QWidget *view = layeredPicture(160, back, front, 0, parent);
    auto *layer = new QWidget(view);
    // The cast relies on layeredPicture using a QGridLayout; with another layout there, grid would
    // be null. The layer joins the same cell last and so lies above both pictures.
    auto *grid = qobject_cast<QGridLayout *>(view->layout());
    grid->addWidget(layer, 0, 0);
    auto *column = new QVBoxLayout(layer);
    column->setContentsMargins(0, 0, 10, 6);
    column->addStretch();
    column->addWidget(new LoadAssetImage(QStringLiteral("robot/icon_wx_player"), 43, 43, ImageFormat::png, {}, layer), 0,
                      Qt::AlignCenter);
    column->addStretch();
    auto *badge = new QFrame(layer);
    badge->setObjectName(QStringLiteral("wxBadge"));
    badge->setFixedSize(60, 20);
    badge->setStyleSheet(QStringLiteral("#wxBadge{background:rgba(0,0,0,128);border-radius:10px;}"));
    auto *badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(8, 0, 8, 0);
    badgeRow->setSpacing(4);
    badgeRow->addWidget(new LoadAssetImage(QStringLiteral("robot/icon_small_player"), 7, 9, ImageFormat::png, {}, badge));
    auto *duration = new QLabel(wxDuration(payload.duration()), badge);
    getWhiteStyle(10).applyTo(duration);
    badgeRow->addWidget(duration);
    column->addWidget(badge, 0, Qt::AlignRight);
    return view;
}

QWidget *emotionView(const SdkWxMsgData &payload, QWidget *parent)
{
    const QString path = payload.getString("absolute_path");
    const QString uname = signedInName();
    QFrame *box = lightBox(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *picture = new WxPicture(devicePicture(path, uname, DevicePictureKind::origin, {300, 165}), {}, box);
    picture->setFallback(devicePicture(path, uname, DevicePictureKind::thumbnailHigh, {300, 165}));
    picture->setFixedHeight(165);
    row->addWidget(picture);
    return box;
}

// Takes the message and not its payload, because the download status lives on the message and can
// be changed here.
QWidget *fileView(const WxMessage &message, QWidget *parent)
{
    const SdkWxMsgData payload = message->data();
    // A document already fetched needs no spinner and offers its folder.
    if (DocFileDownload::isDocExists(DocFile{QString(), payload.getString("absolute_path"), payload.file_size()}))
        message->setDownloadStatus(1);
    QFrame *box = lightBox(parent, QStringLiteral("#EEF0F5"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 12, 12, 12);
    row->setSpacing(10);
    row->addWidget(new LoadAssetImage(FileTypeUtils::getFileType(payload.file_ext_name()), 36, 36, ImageFormat::png, {}, box));
    auto *name = new ElidedLabel(payload.getString("file_name"), box);
    getBlackStyle(14, 700).applyTo(name);
    row->addWidget(name, 1);
    // Asked after the existence test above, so a status of 2 left from a download gives way to 1
    // once the document is found, and the row then has no spinner.
    if (message->downloadStatus() == 2)
        row->addWidget(new Spinner(20, QColor(0x48, 0x87, 0xF8), box));
    return box;
}

QWidget *linkView(const SdkWxMsgData &payload, QWidget *parent)
{
    QFrame *box = lightBox(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(17, 16, 15, 13);
    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    column->addWidget(clampedLabel(payload.title(), getBlackStyle(14, 700), 2, box));
    column->addWidget(clampedLabel(payload.description(), get999999Style(13), 3, box));
    column->addStretch();
    row->addLayout(column, 1);
    // Only secured outside pictures are fetched.
    const QUrl address(payload.image_url());
    // Stays empty for an address with another scheme. The picture widget is made all the same and
    // keeps its 52 by 52 place, so the text column does not change its width.
    std::optional<ImageRequest> picture;
    if (address.scheme() == u"https")
        picture = ImageRequest{address, QStringLiteral("link:") + address.toString(), {52, 52}};
    auto *image = new WxPicture(picture, {}, box);
    image->setFixedSize(52, 52);
    row->addWidget(image, 0, Qt::AlignTop);
    return box;
}

QWidget *locationView(const SdkWxMsgData &payload, WxRobotSdk &sdk, QWidget *parent)
{
    QFrame *card = lightBox(parent, QStringLiteral("white"));
    card->setFixedHeight(180);
    auto *grid = new QGridLayout(card);
    grid->setContentsMargins(1, 1, 1, 1);
    std::optional<ImageRequest> map;
    if (sdk.hasValidKey()) {
        const QString location = WxRobotSdk::locationText(payload.longitude(), payload.latitude());
        // The key stays out of the cache key.
        map = ImageRequest{QUrl(sdk.getAmapUrl(location)), QStringLiteral("map:") + location, {400, 300}};
    }
    // The address band along the bottom tints the map, which is blurred under it.
    grid->addWidget(new WxPicture(map, {.frostedBandHeight = kAddressBandHeight}, card), 0, 0);
    // Shares the grid cell with the map and sits at its lower edge. The map gets the same height
    // for its frosted strip, so blur and band stay aligned.
    auto *band = new ElidedLabel(payload.getString("address"), card);
    band->setObjectName(QStringLiteral("wxAddress"));
    band->setFixedHeight(kAddressBandHeight);
    band->setContentsMargins(10, 0, 10, 0);
    band->setStyleSheet(QStringLiteral("#wxAddress{background:rgba(255,255,255,120);border-bottom-left-radius:8px;"
                                       "border-bottom-right-radius:8px;}"));
    grid->addWidget(band, 0, 0, Qt::AlignBottom);
    return card;
}

} // namespace

QString wxDuration(qint64 seconds)
{
    // Both parts are padded to two digits: 65 seconds give 1 and 5, shown as 01:05.
    const qint64 minutes = seconds / 60;
    const qint64 rest = ((seconds % 60) + 60) % 60;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

QString wxLinkifiedText(const QString &text)
{
    static const QRegularExpression addresses(
        QStringLiteral(R"((https?://[^\s<>"]+|www\.[^\s<>"]+|[\w.+-]+@[\w-]+(\.[\w-]+)+))"));
    QString html;
    // Everything before this position has already gone into html. Positions count in the raw text,
    // so a piece is cut first and escaped afterwards.
    qsizetype from = 0;
    for (auto match = addresses.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        QString link = found.captured(1);
        // A full stop that ends a sentence is not part of the address.
        while (link.endsWith(u'.'))
            link.chop(1);
        html += text.mid(from, found.capturedStart(1) - from).toHtmlEscaped();
        const QString target = link.contains(u'@') && !link.contains(u'/') ? QStringLiteral("mailto:") + link
                               : link.startsWith(u"www.")                   ? QStringLiteral("http://") + link
                                                                            : link;
        // Both values go in with a single arg call, so a percent escape such as %20 inside the
        // address is not taken for a placeholder.
        html += QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), link.toHtmlEscaped());
        // Continues after the shortened link, not after the match: a match of 12 characters at
        // position 4 that loses its full stop is 11 long, so plain text resumes at 15 and the stop
        // is printed there.
        from = found.capturedStart(1) + link.size();
    }
    html += text.mid(from).toHtmlEscaped();
    // Done last, because escaping would turn the inserted tags into visible text. No link is split
    // by it, as the pattern lets no newline into one.
    return html.replace(u'\n', QStringLiteral("<br>"));
}

QWidget *newWxMessageView(const WxMessage &message, int index, WxRobotSdk &sdk, QWidget *parent)
{
    const QString type = message->msgtype();
    const SdkWxMsgData payload = message->data();
    if (type == u"text")
        return textView(payload, parent);
    if (type == u"image")
        return imageView(payload, parent);
    if (type == u"video")
        return videoView(payload, parent);
    if (type == u"emotion")
        return emotionView(payload, parent);
    if (type == u"file")
        return fileView(message, parent);
    if (type == u"link")
        return linkView(payload, parent);
    if (type == u"voice")
        return new WxRobotAudioWidget(message, index, parent);
    if (type == u"location")
        return locationView(payload, sdk, parent);
    return new QWidget(parent);
}
