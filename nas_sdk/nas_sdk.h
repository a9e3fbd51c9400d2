#pragma once

#include <qcoro/qcorotask.h>

class UserRepository;

// The start of the device SDK in the main thread.
class NasSdk
{
public:
    // Creates the network manager, starts the server manager (without waiting
    // for its worker), then loads the session state and keeps it for the run.
    static QCoro::Task<> initialize();

    // The session state that initialize() made; nullptr before, and in other threads.
    static UserRepository *userRepository();
};
