/*
 * Lays out an album entry's facts in two columns inside a scroll area and fills them in two
 * passes. The constructor binds showFacts to the language texts and then starts load, which
 * fetches the device's record, stores it in m_info and calls showFacts again. While m_info is
 * empty, showFacts takes the creation time and the path from m_entry, shows placeholders and hides
 * the lines that need the record. Afterwards it reads the facts from the record. A line's place in
 * m_left or m_right is what ties it to its fact.
 */
#include "nas_pc/pages/widgets/photo_detail_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/utils/filesize.h"
#include "nas_core/utils/regexp_util.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/widgets/file_detail_item.h"
#include "nas_pc/pages/widgets/file_dialog_images.h"
#include "nas_pc/pages/widgets/file_dialog_parts.h"
#include "nas_sdk/api/fs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

PhotoDetailWidget::PhotoDetailWidget(SdkPhotoRemote entry, QWidget *parent, QSize knownResolution)
    : QFrame(parent)
    , m_entry(std::move(entry))
    , m_knownResolution(knownResolution)
{
    loadFileDialogImages();
    setObjectName(QStringLiteral("photoDetail"));
    setFixedWidth(520);
    // The scroll area lets the white rounded card show through.
    setStyleSheet(QStringLiteral("#photoDetail{background:palette(base);border-radius:12px;}"
                                 "#photoDetail QScrollArea,#photoDetail QScrollArea>QWidget>QWidget"
                                 "{background:transparent;}"
                                 "#photoDetailFacts{border:1px solid palette(mid);border-radius:8px;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    // Made without a parent: setWidget below hands it to the scroll area.
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    // Filled in by dialogHeader, so it can be used only after that call.
    QLabel *title = nullptr;
    column->addLayout(dialogHeader(this, 16, 20, [] { closeFileDialog(kTag); }, &title));
    title->setText(m_entry.fileName());

    auto *facts = new QFrame(content);
    facts->setObjectName(QStringLiteral("photoDetailFacts"));
    auto *columns = new QHBoxLayout(facts);
    columns->setContentsMargins(16, 12, 16, 12);
    columns->setSpacing(42);
    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    // The order fixes the indexes that showFacts uses: m_left[2] is the shooting location and
    // m_left[3] the resolution.
    for (const char *icon : {"file/icon_file_create_ts", "file/icon_file_location", "file/icon_file_address",
                             "file/icon_file_pic_size"}) {
        m_left.append(new FileDetailItem(QString::fromLatin1(icon), facts));
        left->addWidget(m_left.back());
    }
    left->addStretch(1);
    columns->addLayout(left, 1);
    columns->addWidget(rightWidget(), 1);
    column->addWidget(facts);

    // Has to follow the filling of m_left and m_right, since showFacts indexes both without
    // checking their length.
    bindTexts(this, [this] { showFacts(); });
    load();
}

QWidget *PhotoDetailWidget::rightWidget()
{
    // Has no parent until the constructor adds it to the columns layout.
    auto *widget = new QWidget;
    auto *right = new QVBoxLayout(widget);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(10);
    for (const char *icon : {"file/icon_file_modify_time", "file/icon_file_size", "file/icon_file_pic_device"}) {
        m_right.append(new FileDetailItem(QString::fromLatin1(icon), widget));
        right->addWidget(m_right.back());
    }
    right->addSpacing(50);
    right->addStretch(1);
    return widget;
}

void PhotoDetailWidget::show(const SdkPhotoRemote &entry, QSize knownResolution)
{
    // The host is checked before the panel is made, so no panel is left without an owner when
    // there is no host.
    DialogHost *host = DialogHost::instance();
    if (!host)
        return;
    // The middle half of the window's height.
    auto *panel = new PhotoDetailWidget(entry, nullptr, knownResolution);
    // A window 800 high gives a panel of 400; facts that do not fit are reached through the scroll
    // area.
    panel->setFixedHeight(host->window()->height() / 2);
    host->show(panel, {.tag = kTag});
}

namespace {

QList<FileDetailItem *> shownOf(const QList<FileDetailItem *> &lines)
{
    QList<FileDetailItem *> shown;
    for (FileDetailItem *line : lines) {
        // isHidden tells whether the line itself was hidden. isVisible would also be false for
        // every line while the panel is not on screen.
        if (!line->isHidden())
            shown.append(line);
    }
    return shown;
}

} // namespace

QList<FileDetailItem *> PhotoDetailWidget::leftLines() const
{
    return shownOf(m_left);
}

QList<FileDetailItem *> PhotoDetailWidget::rightLines() const
{
    return shownOf(m_right);
}

void PhotoDetailWidget::showFacts()
{
    const auto &common = t().common();
    const bool filled = m_info.has_value();
    // Both kinds are read through their common base, so the two facts below need no separate code
    // for each pass.
    const SdkObject &source = filled ? static_cast<const SdkObject &>(*m_info) : m_entry;
    m_left[0]->setTitle(common.creationTime());
    m_left[0]->setValue(source.getString("create_time"));
    const QString path = source.getString("absolute_path");
    m_left[1]->setTitle(common.fileLocation());
    m_left[1]->setValue(path, path);
    m_right[0]->setTitle(common.modificationTime());
    m_right[1]->setTitle(common.fileSize());
    // These three facts come from the record alone and stay hidden until it is there.
    for (FileDetailItem *line : {m_left[2], m_left[3], m_right[2]})
        line->setVisible(filled);
    if (!filled) {
        m_right[0]->setValue(t().file().searching());
        m_right[1]->setValue(common.beCalculating());
        return;
    }
    const SdkSearchFileItem &info = *m_info;
    const QString address = info.getString("address");
    m_left[2]->setTitle(common.shootingLocation());
    m_left[2]->setValue(address.isEmpty() ? common.unknown() : FixAutoLines::fixAutoLines(address));
    m_left[3]->setTitle(common.resolution());
    // A width of -1 means the record has no resolution. With -1 and a known size of 4000 by 3000
    // the line reads "4000x3000"; without a known size it reads as unknown. A default QSize is -1
    // by -1 and therefore not valid.
    QSize resolution(int(info.getInt("width")), int(info.getInt("height")));
    if (resolution.width() == -1 && m_knownResolution.isValid())
        resolution = m_knownResolution;
    m_left[3]->setValue(resolution.width() == -1
                            ? common.unknown()
                            : QStringLiteral("%1x%2").arg(resolution.width()).arg(resolution.height()));
    m_right[0]->setValue(info.getString("modify_time"));
    m_right[1]->setValue(filesize(info.getInt("file_size")));
    m_right[2]->setTitle(common.shootingTerminal());
    m_right[2]->setValue(ImageUtils::getTerminalName(info.getString("meta")));
}

QCoro::Task<> PhotoDetailWidget::load()
{
    // The panel may be closed before the reply arrives, which this pointer reveals after the
    // co_await.
    QPointer<PhotoDetailWidget> self(this);
    const auto reply = co_await NasFS::fileInfo(m_entry.absolutePath(), m_entry.uname());
    // The reply's status is not read: a failed one fills the panel with nothing.
    if (!self)
        co_return;
    // Must come before showFacts, which tells the two passes apart by whether m_info has a value.
    m_info = reply.data();
    showFacts();
}
