#pragma once

#include "nas_core/observable/observable_list.h"
#include "nas_sdk/struct/misc.h"

#include <QObject>
#include <qcoro/qcorotask.h>

// The messages that the device keeps for the signed-in user.
class MineMessageSdk : public QObject
{
    Q_OBJECT

public:
    explicit MineMessageSdk(QObject *parent = nullptr);

    ObservableList<SdkMessageList> messages;

    // Replaces the list with all messages of the device, in its order; a
    // failure shows its toast and keeps the list.
    QCoro::Task<> loadData();
};
