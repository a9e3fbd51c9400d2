/*
 * Marks the current page Preferred and the others Ignored, so that hidden pages add nothing to the
 * stack's size hint.
 */
#include "nas_core/widget/current_page_size.h"

#include <QStackedWidget>

namespace {

void ignoreHiddenPages(QStackedWidget *stack)
{
    for (int i = 0; i < stack->count(); ++i) {
        const QSizePolicy::Policy policy = i == stack->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        stack->widget(i)->setSizePolicy(policy, policy);
    }
}

} // namespace

void sizeToCurrentPage(QStackedWidget *stack)
{
    QObject::connect(stack, &QStackedWidget::currentChanged, stack, [stack] { ignoreHiddenPages(stack); });
    QObject::connect(stack, &QStackedWidget::widgetRemoved, stack, [stack] { ignoreHiddenPages(stack); });
    // The signals report later changes only, so the pages already there are handled now.
    ignoreHiddenPages(stack);
}
