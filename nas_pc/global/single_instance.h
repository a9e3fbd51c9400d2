#pragma once

#include <QStringList>

class DataFolderLock;
class ProtocolHandler;

enum class Launch {
    HandedOver, // a running client took the launch
    Refused,    // another client holds the data folder and did not answer
    Running,    // this process is the client of the data folder
};

// Hands the launch to the running client when it answers; otherwise takes the
// data folder's lock, and only with it the single-instance socket. Without the
// lock nothing is handed over and no socket is touched: the caller ends.
Launch claimInstance(ProtocolHandler &protocol, DataFolderLock &folder, const QStringList &arguments);
