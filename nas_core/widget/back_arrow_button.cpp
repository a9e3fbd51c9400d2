/*
 * A flat icon button that pops the navigator found from its place in the widget tree. It holds no
 * route itself.
 */
#include "nas_core/widget/back_arrow_button.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/router/navigator.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"

BackArrowButton::BackArrowButton(QWidget *parent, QColor color)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("back"));
    setIcon(assetIcon(QStringLiteral("other/icon_back_arrow"), color));
    setIconSize(QSize(22, 22));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;padding:4px;}"));
    connect(this, &QToolButton::clicked, this, [this] {
        // Looked up at each click, not at construction, when the button may not be in its page
        // yet; without a navigator the click does nothing.
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
    bindTexts(this, [this] {
        const QString back = nas_file_manager::i18n::t().login().back();
        setAccessibleName(back);
        setToolTip(back);
    });
}
