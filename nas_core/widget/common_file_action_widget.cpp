/*
 * Builds a fixed-width card with one flat button per file action, in the order given. Each button
 * carries its own layout with an icon and a right-aligned title, and a click hands that row's
 * action to the caller's callback. The rows are made once, in the constructor.
 */
#include "nas_core/widget/common_file_action_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/utils/data_utils.h"
#include "nas_core/widget/load_asset_image.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CommonFileActionWidget::CommonFileActionWidget(std::vector<FileAction> actions,
                                               std::function<void(const FileAction &)> onTap, int width,
                                               QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("fileActionCard"));
    setFixedWidth(width);
    setStyleSheet(QStringLiteral("#fileActionCard{background:palette(base);border-radius:10px;}"));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 26));
    setGraphicsEffect(shadow);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 5, 0);
    column->setSpacing(0);
    for (const FileAction &action : actions) {
        auto *row = new QPushButton(this);
        row->setFixedHeight(40);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"
                                          "QPushButton:hover,QPushButton:focus{background:rgba(72,135,248,20);}"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(5, 0, 0, 0);
        line->addWidget(new LoadAssetImage(action.icon, 17, 17, ImageFormat::png, Qt::black, row));
        auto *title = new QLabel(row);
        title->setTextFormat(Qt::PlainText);
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        title->setStyleSheet(QStringLiteral("color:#2B2929;font-size:13px;font-weight:500;background:transparent;"));
        line->addWidget(title, 1);
        // The button has no text of its own, so the title is also set as its accessible name. The
        // lambda keeps a copy of the action, since `actions` ends with the constructor.
        bindTexts(row, [row, title, action] {
            const QString text = DataUtils::getFileActionTitle(action);
            title->setText(text);
            row->setAccessibleName(text);
        });
        // Both the callback and the action are captured by value because a click comes long after
        // the parameters are gone. With `this` as context, the connection ends with the card.
        connect(row, &QPushButton::clicked, this, [onTap, action] { onTap(action); });
        column->addWidget(row);
    }
}
