/*
 * Shows the playlist as a column of rows that covers its parent and is deleted once closed. A row
 * reads the manager only when it is built, so a change of the list, the index or the playing flag
 * rebuilds all the rows. A tap first tells the manager which position to play, then emits the
 * signal that closes the list.
 */
#include "nas_pc/pages/music/music_list_page.h"
#include "nas_pc/pages/music/music_images.h"

#include "nas_core/media/music_play_manager.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/music/animate_music_bar.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolButton>

MusicItemWidget::MusicItemWidget(MusicPlayManager &manager, int position, QWidget *parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_position(position)
{
    setObjectName(QStringLiteral("musicItem"));
    setCursor(Qt::PointingHandCursor);
    const MusicEntry entry = manager.playerList.at(position);
    const bool playing = manager.playing.value();
    // Kept for the row's life and true while paused as well; the green name and the bars need
    // playing in addition.
    m_current = manager.currentItem() == entry;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 8, 20, 8);
    row->setSpacing(0);
    row->addWidget(new LoadAssetImage(QStringLiteral("music/ic_cd"), 34, 34));
    row->addSpacing(10);
    auto *name = new ElidedLabel(entry->name);
    name->setObjectName(QStringLiteral("musicItemName"));
    (playing && m_current ? get08CC59Style(15) : getBlackStyle(15)).applyTo(name);
    // The name's own width is ignored, so a long one takes the space left over and cannot widen
    // the row.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(name, 1);
    if (m_current && playing) {
        row->addSpacing(4);
        row->addWidget(new AnimateMusicBar);
        row->addSpacing(10);
    }
}

void MusicItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the row, so sliding off before letting go cancels the tap.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // This can change the index or the playing flag and so rebuild the list while this handler
    // still runs. The row outlives that because rebuild defers its deletion, and the signal below
    // can still be emitted.
    m_manager.choose(m_position);
    emit chosen();
}

MusicListPage::MusicListPage(MusicPlayManager &manager, QWidget *parent)
    : QWidget(parent)
    , m_manager(manager)
{
    setObjectName(QStringLiteral("musicListPage"));
    loadMusicImages();
    // A QWidget subclass needs this attribute to paint its style sheet background; without it the
    // page below would show through.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#musicListPage, #musicListContent{background:white;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("musicListClose"));
    close->setIcon(assetIcon(QStringLiteral("login/icon_close_forgot_pwd"), getBlackStyle().color));
    close->setIconSize(QSize(20, 20));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &MusicListPage::dismiss);
    closeOnBackKeys(this, [this] { dismiss(); });
    column->addWidget(close, 0, Qt::AlignLeft);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("musicListContent"));
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    connect(&manager.playerList, &ObservableListSignals::changed, this, &MusicListPage::rebuild);
    connect(&manager.playing, &ObservableSignals::changed, this, &MusicListPage::rebuild);
    connect(&manager.index, &ObservableSignals::changed, this, &MusicListPage::rebuild);
    rebuild();

    // The parent must not be null: the list fills it now and follows its later resizes through the
    // filter. The list also shows itself, so a caller only has to construct it.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    raise();
    show();
    // Without the focus, key presses would go on to the widget that had it before.
    setFocus();
}

QList<MusicItemWidget *> MusicListPage::items() const
{
    QList<MusicItemWidget *> rows;
    // The stretch at the end of the layout has no widget, so the cast gives null there and it is
    // skipped.
    for (int i = 0; i < m_rows->count(); ++i) {
        if (auto *row = qobject_cast<MusicItemWidget *>(m_rows->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

void MusicListPage::dismiss()
{
    // Hidden at once but deleted from the event loop, since the call may come from a signal of the
    // close button or of a row inside this list.
    hide();
    deleteLater();
}

void MusicListPage::rebuild()
{
    // The layout gives up its item but not the widget in it, so the two are released separately.
    // The closing stretch is taken here too.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // A row may be the one being tapped: it goes after its event.
        if (QWidget *row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < m_manager.playerList.size(); ++i) {
        auto *item = new MusicItemWidget(m_manager, i);
        connect(item, &MusicItemWidget::chosen, this, &MusicListPage::dismiss);
        m_rows->addWidget(item);
    }
    m_rows->addStretch(1);
}

bool MusicListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
