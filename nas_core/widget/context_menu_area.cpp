/*
 * Opens popup menus from right clicks and long presses on a wrapped item. ContextMenuArea filters
 * the mouse events of itself and its child; a press leads to showContextMenu at once or through a
 * timer. That function builds the entries, adds up their heights, fits the card into the window
 * and hands it to the dialog host under a tag, which chooseContextMenuEntry uses to dismiss it
 * before running an action. A generation counter decides whether a pending long press still
 * counts.
 */
#include "nas_core/widget/context_menu_area.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/widget/menu_reveal_effect.h"
#include "nas_sdk/util/clock.h"

#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kContextMenu = QStringLiteral("contextMenu");
constexpr int kLongPressSlop = 10;

} // namespace

// Each axis is handled alone: a menu that would cross the far edge is pushed back to end there,
// stopping at 0. In an 800 by 600 window, a 200 by 300 menu asked for at (700, 500) lands at (600,
// 300). The height is cut to the window's, the width is not.
QRect contextMenuGeometry(QPoint position, QSize window, int width, int contentHeight)
{
    const int height = std::min(contentHeight, window.height());
    int left = position.x();
    if (window.width() - left - width < 0)
        left = std::max(0, window.width() - width);
    int top = position.y();
    if (window.height() - top - height < 0)
        top = std::max(0, window.height() - height);
    return {left, top, width, height};
}

void showContextMenu(QPoint position, QWidget *context, const ContextMenuBuilder &builder, int verticalPadding,
                     int width, PopupRows row)
{
    DialogHost *host = DialogHost::of(context);
    // Leaves before `builder` runs, so no entries are created that nothing would own.
    if (!host)
        return;
    auto *card = new QScrollArea;
    card->setObjectName(QStringLiteral("contextMenu"));
    card->setFrameShape(QFrame::NoFrame);
    card->setWidgetResizable(true);
    card->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A light line and shadow part the menu from the white pages under it.
    card->setStyleSheet(QStringLiteral("#contextMenu{background:palette(base);border-radius:16px;"
                                       "border:1px solid #E4E7ED;}"
                                       "#contextMenuEntries{background:transparent;}"));
    auto *entries = new QWidget;
    entries->setObjectName(QStringLiteral("contextMenuEntries"));
    auto *column = new QVBoxLayout(entries);
    column->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    column->setSpacing(0);
    int height = 2 * verticalPadding;
    for (QWidget *entry : builder()) {
        column->addWidget(entry);
        height += entry->sizeHint().height();
    }
    card->setWidget(entries);
    auto *shadow = new MenuRevealEffect(card);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 45));
    card->setGraphicsEffect(shadow);
    // The extra 2 covers the card's 1-pixel border above and below: with a padding of 8 and three
    // entries of 40, 136 becomes 138.
    const QRect area = contextMenuGeometry(position, host->window()->size(), width, height + 2);
    card->setFixedSize(area.size());
    host->showAt(area, card,
                 {.tag = kContextMenu,
                  .onDismiss =
                      [shadow = QPointer<MenuRevealEffect>(shadow)] {
                          // The effect dies with the card, so a guarded pointer is held and the
                          // fade is skipped if the card is already gone.
                          if (shadow)
                              shadow->fadeOut();
                      },
                  .maskName = QStringLiteral("Dismiss")});
    // The entries call back into the view that opened the menu: the menu goes
    // with it, and with the row it is about.
    closeWithOwner(card, {.view = context, .rows = std::move(row)});
}

void chooseContextMenuEntry(QWidget *entry, const std::function<void()> &action)
{
    // Read while the entry is still in its open menu, and kept in scope until the action has
    // returned.
    const PopupOwnerScope owners(ownersOf(entry));
    if (DialogHost *host = DialogHost::of(entry))
        host->dismiss(kContextMenu);
    action();
}

ContextMenuArea::ContextMenuArea(QWidget *child, ContextMenuBuilder builder, int verticalPadding, int width,
                                 std::function<void()> onSecondaryTap, QWidget *parent)
    : QWidget(parent)
    , m_builder(std::move(builder))
    , m_verticalPadding(verticalPadding)
    , m_width(width)
    , m_onSecondaryTap(std::move(onSecondaryTap))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // Also where the item is transparent or a child would take the press.
    installEventFilter(this);
    child->installEventFilter(this);
}

bool ContextMenuArea::eventFilter(QObject *watched, QEvent *event)
{
    auto *source = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return handlePress(source, static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        // Straying more than 10 pixels, both axes added, makes the pending long press stale: 6
        // across and 5 down is 11 and cancels it.
        if ((static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_pressPosition).manhattanLength()
            > kLongPressSlop)
            ++m_pressGeneration;
        break;
    case QEvent::MouseButtonRelease:
        ++m_pressGeneration;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool ContextMenuArea::handlePress(QWidget *source, QMouseEvent *event)
{
    // The child's filter and the area's own both lead here; a repeat is let through without
    // starting a second menu or timer.
    if (event->timestamp() == m_lastPressTimestamp)
        return false;
    m_lastPressTimestamp = event->timestamp();
    QWidget *window = this->window();
    // The press is relative to whichever widget received it, while showContextMenu expects window
    // coordinates.
    const QPoint inWindow = source->mapTo(window, event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        showContextMenu(inWindow, this, m_builder, m_verticalPadding, m_width);
        if (m_onSecondaryTap)
            m_onSecondaryTap();
        return true;
    }
    if (event->button() == Qt::LeftButton) {
        m_pressPosition = event->globalPosition().toPoint();
        const quint64 generation = ++m_pressGeneration;
        // Nothing stops the timer; its callback compares generations instead. A press that made
        // the count 7 finds 8 after an early release and opens nothing.
        Clock::current()->singleShot(std::chrono::milliseconds(kLongPressMs), this, [this, generation, inWindow] {
            if (generation == m_pressGeneration)
                showContextMenu(inWindow, this, m_builder, m_verticalPadding, m_width);
        });
    }
    return false;
}
