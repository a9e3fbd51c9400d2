/*
 * Registers the cloud task page and opens it for a drive. openCloudTasks() pushes the route with
 * the controller as its argument, and the route's builder takes it out again to create the page.
 */
#include "nas_pc/pages/cloud/task/cloud_task_route.h"

#include "nas_core/router/navigator.h"
#include "nas_pc/pages/cloud/cloud_sdk.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_pc/pages/cloud/task/baidu_task_page.h"

RouteEntry cloudTaskRoute()
{
    return RouteEntry{kCloudTaskRouteName,
                      [](const RouteSettings &settings) -> QWidget * {
                          // The cast gives null for a missing argument as well as for an object of
                          // another class.
                          auto *sdk = qobject_cast<CloudSdk *>(settings.arguments.value<QObject *>());
                          // Only a drive page opens it; without its controller there is
                          // nothing to list, only the way back.
                          if (!sdk) {
                              auto *empty = new QWidget;
                              new BackArrowButton(empty);
                              return empty;
                          }
                          return new BaiduTaskPage(sdk);
                      },
                      {},
                      {},
                      {},
                      RouteTransition::slideFromRight};
}

void openCloudTasks(QWidget *from, CloudSdk *sdk)
{
    Navigator *navigator = Navigator::of(from);
    if (!navigator || !navigator->current() || !sdk)
        return;
    // The route name is appended to the current one, so the page opens beneath the drive that
    // called it.
    navigator->push(navigator->current()->name() + kCloudTaskRouteName, QVariant::fromValue<QObject *>(sdk));
}
