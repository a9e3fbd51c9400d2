#pragma once

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

class DataFolderLock;
class ProtocolHandler;

enum class Launch {
    HandedOver,           // a running client took the launch
    Refused,              // another client holds the data folder and did not answer
    Running,              // this process is the client of the data folder
    RunningWithoutSocket, // the same, but later launches cannot reach it
};

// How long a launch keeps trying to hand over or to take the folder while
// another client is starting (it holds the folder, its socket is not up yet)
// or stopping (its socket is gone, the folder not yet free).
inline constexpr std::chrono::milliseconds kHandOverRetry{2000};
inline constexpr std::chrono::milliseconds kHandOverRetryStep{100};

// First readies `dataFolder` (prepareDataFolder): a refused one ends the
// launch, `tellUser` getting why. Then hands the launch to the running client
// when it answers; otherwise takes the data folder's lock, and only with it the
// single-instance socket. Without the lock nothing is handed over and no socket
// is touched: `tellUser` gets what holds the folder, and the caller ends.
QCoro::Task<Launch> claimInstance(ProtocolHandler *protocol, DataFolderLock *folder, QString dataFolder,
                                  QStringList arguments, std::function<void(QString)> tellUser);
