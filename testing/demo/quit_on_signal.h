#pragma once

// Makes SIGINT and SIGTERM end the application's event loop (Ctrl-C in a terminal).
// False when the signal handlers cannot be installed.
bool quitOnTerminationSignals();
