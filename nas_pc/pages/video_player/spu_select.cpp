/*
 * Turns clicks on a folder listing into either a move to another folder or a subtitle track added
 * to the player. The current folder, m_path, drives everything: back() and choose() change it and
 * then call getFileList(), which asks the device, filters the reply and hands it to showEntries().
 * That method fills the rows and m_entries together, because choose() finds the clicked entry by
 * its row number. Both requests to the outside are coroutines that may outlive the panel, so they
 * hold it through a QPointer and check it after each wait.
 */
#include "nas_pc/pages/video_player/spu_select.h"

#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_icon.h"
#include "nas_pc/pages/video_player/player_kit_state.h"
#include "nas_pc/pages/video_player/video_icons.h"
#include "nas_sdk/api/fs.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/string_extension.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QToolButton>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

namespace {

// The device lists at most this many entries of a folder for the picker.
constexpr qint64 kSpuListingSize = 200;

// No parts give "/", as joining an empty list yields nothing after the slash; "a" and "b" give
// "/a/b".
QString joinedFolder(const QStringList &parts)
{
    return u'/' + parts.join(u'/');
}

} // namespace

QString spuStartFolder(const std::optional<QString> &playingPath)
{
    QStringList parts = playingPath.value_or(u"/"_s).split(u'/', Qt::SkipEmptyParts);
    // removeLast() must not run on an empty list, which is what a missing path or "/" yields.
    // "/Films/a.mkv" loses its file name and becomes "/Films".
    if (!parts.isEmpty())
        parts.removeLast();
    return joinedFolder(parts);
}

QString spuParentFolder(const QString &folder)
{
    QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    if (!parts.isEmpty())
        parts.removeLast();
    return joinedFolder(parts);
}

QString spuChildFolder(const QString &folder, const QString &name)
{
    // Splitting the joined text again removes the doubled slash at the root: "/" and "Subs" make
    // "//Subs", which comes out as "/Subs". A ".." would not be resolved here; isSpuSelectEntry()
    // keeps such names out of the list.
    return joinedFolder((folder + u'/' + name).split(u'/', Qt::SkipEmptyParts));
}

bool isSpuSelectEntry(const SdkFileItem &item)
{
    // A name that is not one plain entry would make the next listing another folder's.
    const QString name = item.fileName();
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/'))
        return false;
    if (!item.isFile())
        return true;
    // The extension is compared without a leading dot.
    const QString extension = item.getString("file_ext_name");
    return extension.compare(u"srt", Qt::CaseInsensitive) == 0 || extension.compare(u"vtt", Qt::CaseInsensitive) == 0;
}

SpuSelect::SpuSelect(PlayerKitState &state, QWidget *page)
    : QFrame(page)
    , m_state(state)
    , m_path(spuStartFolder(state.resumePath))
    , m_backRow(new QWidget)
    , m_pathLabel(new ElidedLabel)
    , m_list(new QListWidget)
{
    setObjectName(u"spuSelect"_s);
    // close() deletes the panel, so pointers to it end there.
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(u"#spuSelect { background: black; border: 1px solid rgba(255, 255, 255, 40); border-radius: 20px; } QLabel { color: white; font-size: 13px; }"
                  "QListWidget { background: transparent; border: none; color: white; font-size: 13px; }"
                  "QListWidget::item { height: 50px; }"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    auto *row = new QHBoxLayout(m_backRow);
    row->setContentsMargins(0, 0, 0, 0);
    auto *arrow = new QToolButton;
    arrow->setIcon(videoIcon(VideoIcon::back));
    arrow->setAutoRaise(true);
    arrow->setCursor(Qt::PointingHandCursor);
    arrow->setStyleSheet(u"QToolButton { border: none; }"_s);
    connect(arrow, &QToolButton::clicked, this, &SpuSelect::back);
    row->addWidget(arrow);
    row->addWidget(m_pathLabel, 1);
    column->addWidget(m_backRow);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setIconSize(QSize(36, 36));
    m_list->setTextElideMode(Qt::ElideRight);
    column->addWidget(m_list);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    // A child widget gets no event when its parent is resized, so the panel watches the page to
    // keep its proportions.
    page->installEventFilter(this);
    place();
    // A child created after its parent was shown stays hidden until it is shown itself; raise()
    // then puts it above its siblings.
    show();
    raise();
    getFileList();
}

void SpuSelect::back()
{
    m_path = spuParentFolder(m_path);
    getFileList();
}

void SpuSelect::getFileList()
{
    m_backRow->setVisible(m_path != u"/");
    m_pathLabel->setText(m_path);
    // The panel and the path are parameters, not captures: parameters are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the end of this
    // statement.
    [](QPointer<SpuSelect> self, QString path) -> QCoro::Task<> {
        const SdkResponse<QList<SdkFileItem>> reply = co_await NasFS::fileGet(path, std::nullopt, 0, kSpuListingSize);
        // Drops a reply that comes after the panel closed or for a folder already left. If
        // "/V/Subs" answers after back() set "/V", its files must not appear under "/V".
        if (!self || self->m_path != path)
            co_return;
        QList<SdkFileItem> entries;
        // A failed request leaves the list empty, so showEntries() also clears the rows of the
        // folder before.
        if (reply.status()) {
            for (const SdkFileItem &item : reply.data())
                if (isSpuSelectEntry(item))
                    entries.append(item);
        }
        self->showEntries(entries);
    }(this, m_path);
}

void SpuSelect::showEntries(const QList<SdkFileItem> &entries)
{
    m_entries = entries;
    m_list->clear();
    for (const SdkFileItem &item : entries)
        m_list->addItem(new QListWidgetItem(assetIcon(share::getImage(item).asset), item.fileName()));
}

void SpuSelect::choose(int row)
{
    // Guards the lookup below against a row without an entry, such as -1 for an item the list does
    // not hold.
    if (row < 0 || row >= m_entries.size())
        return;
    const SdkFileItem item = m_entries.at(row);
    if (!item.isFile()) {
        m_path = spuChildFolder(m_path, item.fileName());
        getFileList();
        return;
    }
    const QUrl address(Thumbnail::srt(item.absolutePath(), item.uname()));
    // The query carries the session: only the file's place goes to the log.
    Log::i(u"外挂字幕url :"_s + address.toString(QUrl::RemoveQuery));
    [](QPointer<SpuSelect> self, MediaPlayer *player, QUrl address, QString name) -> QCoro::Task<> {
        // The random suffix gives each addition its own title, even when the same file is added
        // twice; the plain name goes along separately for display.
        co_await player->addSubtitle(address, name + QUuid::createUuid().toString(QUuid::WithoutBraces), name);
        if (!self)
            co_return;
        showToast(t().common().loadedSuccess());
        self->close();
    }(this, &m_state.player(), address, item.fileName());
}

void SpuSelect::place()
{
    const QWidget *page = parentWidget();
    // A page of 1080 by 720 gives a width of 648, a left edge of 216 and a height of 680, with 20
    // px free above and below.
    const int width = page->width() * 3 / 5;
    setGeometry((page->width() - width) / 2, 20, width, page->height() - 40);
}

bool SpuSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The event is passed on, not consumed, so the page still handles its own resize.
    return QFrame::eventFilter(watched, event);
}

SpuSelect *showSpuSelect(PlayerKitState &state, QWidget *page)
{
    // The page owns the panel, which may delete itself earlier on closing; a caller that keeps the
    // pointer needs a QPointer.
    return new SpuSelect(state, page);
}
