#include "nas_pc/pages/setting/dialog_parts.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"

#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

QToolButton *newCloseIcon(QWidget *parent, int size, std::function<void()> onTap)
{
    auto *button = new QToolButton(parent);
    button->setIcon(assetIcon(QStringLiteral("login/icon_close_forgot_pwd")));
    button->setIconSize(QSize(size, size));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    bindTexts(button, [button] { button->setAccessibleName(nas_file_manager::i18n::t().common().cancel()); });
    QObject::connect(button, &QToolButton::clicked, parent, std::move(onTap));
    return button;
}

void setScrollingContent(QFrame *card, QWidget *content)
{
    auto *scroll = new QScrollArea(card);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:transparent;}"));
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}
