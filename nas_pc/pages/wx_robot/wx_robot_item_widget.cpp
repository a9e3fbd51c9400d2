/*
 * Shows one message as a card that can be opened, selected and acted on through a context menu.
 * The content view sits in the layout and is replaced when the model reports a change to this
 * message, while the selection mark floats above it and is placed by hand. Clicks and menu actions
 * go to the model, and its signals bring the results back to the card. Both ways of opening the
 * menu build it from the same list of entries.
 */
#include "nas_pc/pages/wx_robot/wx_robot_item_widget.h"

#include "nas_core/widget/context_menu_area.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_download_io.h"
#include "nas_pc/pages/file/file_menu_entry.h"
#include "nas_pc/pages/wx_robot/wx_robot_views.h"
#include "nas_sdk/database/local_storage.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

constexpr int kMenuWidth = 110;

} // namespace

WxRobotItemWidget::WxRobotItemWidget(WxMessage message, int index, WxRobotViewModel &model, WxRobotSdk &sdk,
                                     QWidget *parent)
    : QWidget(parent)
    , m_message(std::move(message))
    , m_index(index)
    , m_model(model)
    , m_sdk(sdk)
{
    setCursor(Qt::PointingHandCursor);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    rebuildView();

    m_mark = new QWidget(this);
    m_mark->setFixedSize(34, 30);
    auto *badge = new LoadAssetImage(QStringLiteral("robot/icon_wx_selected_bg"), 34, 30, ImageFormat::png, {}, m_mark);
    badge->setGeometry(0, 0, 34, 30);
    m_check = new QToolButton(m_mark);
    m_check->setAutoRaise(true);
    m_check->setIconSize({24, 24});
    m_check->setGeometry(7, 3, 24, 24);
    m_check->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    // Only the model is changed here; the icon follows when the selection signal reaches
    // showMark().
    connect(m_check, &QToolButton::clicked, this,
            [this] { m_model.setSelected(m_message, !m_model.isSelected(m_message)); });
    connect(&m_model.selectedL, &ObservableSignals::changed, this, &WxRobotItemWidget::showMark);
    // The signal goes to every card, so each one compares the message and rebuilds only for its
    // own.
    connect(&m_model, &WxRobotViewModel::messageChanged, this, [this](const WxMessage &changed) {
        if (changed == m_message)
            rebuildView();
    });
    showMark();
}

void WxRobotItemWidget::rebuildView()
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (m_view) {
        column->removeWidget(m_view);
        // Deletion waits for the event loop, since the rebuild may have been started from a
        // handler of the old view itself.
        m_view->deleteLater();
    }
    QWidget *view = newWxMessageView(m_message, m_index, m_sdk, this);
    m_view = new ContextMenuArea(view, [this] { return buildMenu(); }, 0, kMenuWidth, {}, this);
    column->insertWidget(0, m_view);
    // A new child widget is stacked on top of its siblings and would cover the mark. On the
    // constructor's call the mark doesn't exist yet.
    if (m_mark)
        m_mark->raise();
}

// As soon as one message is selected, every card shows its mark, so that others can be added with
// a click.
void WxRobotItemWidget::showMark()
{
    const bool selecting = !m_model.selectedL().isEmpty();
    m_mark->setVisible(selecting);
    m_check->setIcon(assetIcon(m_model.isSelected(m_message) ? QStringLiteral("file/icon_file_check_select")
                                                             : QStringLiteral("file/icon_file_check_normal")));
    placeMark();
}

// The mark is outside the layout, so it must be moved after each resize: on a card 300 wide it
// lands at x = 266.
void WxRobotItemWidget::placeMark()
{
    m_mark->move(width() - m_mark->width(), 0);
    m_mark->raise();
}

void WxRobotItemWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeMark();
}

void WxRobotItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the card and released outside doesn't open the message.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_model.open(m_message);
}

// The list is made afresh for each menu, so it follows the message's present state. A text message
// that was never downloaded gets Delete alone; a downloaded file gets all five entries.
std::vector<WxRobotItemWidget::MenuEntry> WxRobotItemWidget::menuItems()
{
    std::vector<MenuEntry> entries;
    const bool hasFile = wxMessageHasFile(*m_message);
    if (hasFile)
        entries.push_back({t().common().move(), [this] { handleMove(); }});
    if (m_message->downloadStatus() == 1)
        entries.push_back({t().file().showInFolder(),
                           [] { QDesktopServices::openUrl(QUrl::fromLocalFile(LocalStorage::downloadDirectory())); }});
    if (hasFile) {
        entries.push_back({t().common().copy(), [this] { handleCopy(); }});
        // The message is captured by value, so this action doesn't need the card, and its path and
        // size are read when the entry is chosen.
        entries.push_back({t().common().download(), [message = m_message] {
                               const SdkWxMsgData payload = message->data();
                               download(DownloadItem{payload.getString("absolute_path"), true, payload.file_size(),
                                                     std::nullopt});
                           }});
    }
    entries.push_back({t().common().delete_(), [this] { m_model.deleteMessages({m_message}, true); }});
    return entries;
}

QList<QWidget *> WxRobotItemWidget::buildMenu()
{
    QList<QWidget *> widgets;
    for (MenuEntry &entry : menuItems())
        widgets.append(newFileMenuEntry(entry.text, std::move(entry.action)));
    return widgets;
}

QStringList WxRobotItemWidget::menuEntries()
{
    QStringList texts;
    for (const MenuEntry &entry : menuItems())
        texts << entry.text;
    return texts;
}

// Opens the menu from code at a point in window coordinates, without a right click.
void WxRobotItemWidget::showMenuAt(QPoint windowPosition)
{
    showContextMenu(windowPosition, this, [this] { return buildMenu(); }, 0, kMenuWidth);
}

void WxRobotItemWidget::handleCopy()
{
    m_model.copyMessages({m_message});
}

// Not a coroutine itself: it passes on the model's task, so a caller can wait for the move to end.
QCoro::Task<> WxRobotItemWidget::handleMove()
{
    return m_model.moveMessages({m_message});
}
