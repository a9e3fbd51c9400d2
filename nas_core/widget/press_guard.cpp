/*
 * Wraps an asynchronous action so that its button stays disabled from the press until the action
 * ends.
 */
#include "nas_core/widget/press_guard.h"

#include "nas_core/widget/my_button.h"

#include <QPointer>

namespace {

// `button` must not be null on entry. Both parameters are taken by value, so the coroutine's frame
// keeps `work` alive while it is suspended.
QCoro::Task<> runWhileDisabled(QPointer<MyButton> button, std::function<QCoro::Task<>()> work)
{
    button->setEnabled(false);
    auto task = work();
    co_await std::move(task);
    // The work may have closed the dialog that held the button.
    if (button)
        button->setEnabled(true);
}

} // namespace

void setGuardedPress(MyButton *button, std::function<QCoro::Task<>()> work)
{
    const QPointer<MyButton> guarded(button);
    button->setOnPressed([guarded, work = std::move(work)] {
        if (guarded && guarded->isEnabled())
            runWhileDisabled(guarded, work);
    });
}
