/*
 * Shows the viewer's actions as a row of tool buttons on a rounded dark panel and opens a menu
 * card for further ones. setActions rebuilds the row only when the action types change. A click
 * passes its action to the callback given at construction, except `more` in the row, which opens
 * the menu; the menu's entries go to the same callback.
 */
#include "nas_pc/pages/preview/preview_bottom_bar.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/utils/data_utils.h"
#include "nas_core/widget/load_asset_image.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kBarIconSize = 22;
constexpr int kMenuIconSize = 18;
// The top byte is the alpha: 0xB3 is 179 of 255, about 70 % opaque, so the picture shows through.
constexpr QRgb kBarBackground = 0xB3202020;
constexpr int kMenuWidth = 150;

QToolButton *actionButton(const FileAction &action, QColor tint, const TextStyle &style, int iconSize, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(assetIcon(action.icon, tint));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    style.applyTo(button);
    button->setObjectName(QStringLiteral("previewAction%1").arg(int(action.type)));
    // The text is set by a callback so that it can be set again. It holds a copy of the action,
    // since the caller's reference may be gone by then.
    bindTexts(button, [button, action] { button->setText(DataUtils::getFileActionTitle(action)); });
    return button;
}

} // namespace

PreviewBottomActionBarWidget::PreviewBottomActionBarWidget(bool fromFileList,
                                                           std::function<void(const FileAction &)> onAction,
                                                           QWidget *parent)
    : QWidget(parent)
    , m_fromFileList(fromFileList)
    , m_onAction(std::move(onAction))
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(20, 8, 20, 8);
    m_row->setSpacing(18);
}

void PreviewBottomActionBarWidget::setActions(std::vector<FileAction> actions, bool isShowRemove)
{
    // Stored before the early return: showMoreDialog reads it when the menu opens, so it has to
    // change even if the row does not.
    m_isShowRemove = isShowRemove;
    // The sizes are compared first, since std::equal with a single end would read past a shorter
    // m_actions.
    if (actions.size() == m_actions.size()
        && std::equal(actions.begin(), actions.end(), m_actions.begin(),
                      [](const FileAction &a, const FileAction &b) { return a.type == b.type; }))
        return;
    m_actions = std::move(actions);
    rebuild();
}

void PreviewBottomActionBarWidget::rebuild()
{
    // takeAt hands over the layout item but not its widget, so both are deleted, the widget first
    // because the item is needed to reach it.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const FileAction &action : m_actions) {
        QToolButton *button = actionButton(action, Qt::white, getWhiteStyle(14), kBarIconSize, this);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The style's light hover and pressed panel would hide the white icon and text.
        button->setStyleSheet(QStringLiteral("QToolButton{background:transparent;border:none;}"));
        connect(button, &QToolButton::clicked, this, [this, action] {
            if (action.type == FileActionType::more)
                showMoreDialog();
            else
                m_onAction(action);
        });
        m_row->addWidget(button);
        // A child made after its parent came on screen starts hidden.
        button->show();
    }
    adjustSize();
}

void PreviewBottomActionBarWidget::showMoreDialog()
{
    DialogHost *host = DialogHost::of(this);
    if (!host)
        return;
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("previewMoreMenu"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#previewMoreMenu { background: white; border-radius: 8px; }"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);
    for (const FileAction &action : DataUtils::getDetailsAction(m_fromFileList, m_isShowRemove)) {
        QToolButton *row = actionButton(action, QColor(), getBlackStyle(14), kMenuIconSize, card);
        row->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(row, &QToolButton::clicked, this, [this, action] { m_onAction(action); });
        column->addWidget(row);
    }
    card->setFixedWidth(kMenuWidth);
    card->adjustSize();
    // The card's height is known only after adjustSize. With the bar's top right at (900, 700) in
    // the window and a card 200 high, the area is (750, 492, 150, 200): level with the bar's right
    // end and 8 px above it.
    const QPoint topRight = mapTo(window(), rect().topRight());
    const QRect area(topRight.x() - kMenuWidth, topRight.y() - card->height() - 8, kMenuWidth, card->height());
    host->showAt(area, card, {.tag = kMoreTag});
}

void PreviewBottomActionBarWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // fromRgba keeps the alpha, which a QColor built straight from a QRgb drops.
    painter.setBrush(QColor::fromRgba(kBarBackground));
    painter.drawRoundedRect(rect(), 12, 12);
}
