/*
 * A refresh button whose colours follow the pointer. Enter and leave events only set m_hover; its
 * binding applies the matching style and icon. Both that binding and the language binding end in
 * keepLabelWhole, since each can change the width the button needs.
 */
#include "nas_core/widget/refresh_button_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"

namespace {

// Only the text and background colours depend on `hovered`; the size is the same in both states,
// so hovering does not shift the layout.
MyButton::Style refreshStyle(bool hovered)
{
    MyButton::Style style;
    style.fontSize = 14;
    style.height = 32;
    style.width = 88;
    style.borderColor = QColor(AppTheme::kPrimary);
    style.textColor = hovered ? QColor(Qt::white) : QColor(AppTheme::kPrimary);
    style.backgroundColor = hovered ? QColor(AppTheme::kPrimary) : QColor(0xFFECF3FE);
    return style;
}

} // namespace

RefreshButtonWidget::RefreshButtonWidget(std::function<void()> onRefresh, QWidget *parent)
    : MyButton(QString(), std::move(onRefresh), refreshStyle(false), parent)
{
    setIconSize(QSize(14, 14));
    m_hover.bind(this, [this](bool hovered) {
        setButtonStyle(refreshStyle(hovered));
        setIcon(assetIcon(QStringLiteral("other/icon_refresh"), hovered ? QColor(Qt::white) : QColor(AppTheme::kPrimary)));
        // The style carries a minimum width of its own, so the label's is applied again after it.
        keepLabelWhole();
    });
    bindTexts(this, [this] {
        setText(nas_file_manager::i18n::t().mine().refresh());
        keepLabelWhole();
    });
}

// A crowded row squeezes the button to its least width, which must still hold the label.
void RefreshButtonWidget::keepLabelWhole()
{
    // The larger of 88 and the width QPushButton needs for icon and label: a need of 104 gives
    // 104, one of 70 gives 88.
    setMinimumWidth(std::max(refreshStyle(false).width, QPushButton::minimumSizeHint().width()));
}

void RefreshButtonWidget::enterEvent(QEnterEvent *event)
{
    m_hover.set(true);
    MyButton::enterEvent(event);
}

void RefreshButtonWidget::leaveEvent(QEvent *event)
{
    m_hover.set(false);
    MyButton::leaveEvent(event);
}
