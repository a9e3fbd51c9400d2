#pragma once

// The account panel of a bound drive: the avatar and account name, the
// "Unbind" link, and the button to the drive's cloud tasks, which turns
// while the drive has tasks running or waiting.
#include "nas_sdk/struct/pan.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class CloudAvatar;
class CloudSdk;
class QLabel;
class Spinner;
class LoadAssetImage;

class CloudUserWidget : public QWidget
{
    Q_OBJECT

public:
    // `refresh` runs after a successful unbinding; `openTasks` shows the task page.
    CloudUserWidget(CloudSdk *sdk, std::function<void()> refresh, std::function<void()> openTasks,
                    QWidget *parent = nullptr);

    // Asks, then logs the drive out of the device.
    QCoro::Task<> unbind();

private:
    QPointer<CloudSdk> m_sdk;
    std::function<void()> m_refresh;
    CloudAvatar *m_avatar;
    QLabel *m_name;
    LoadAssetImage *m_idleIcon;
    Spinner *m_busy;
    QWidget *m_dot;
};
