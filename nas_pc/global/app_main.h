#pragma once

#include "nas_pc/global/shell_settings.h"

#include <qcoro/qcorotask.h>

class MyApp;
class QApplication;
class QWidget;

// The host program: the program's name, version and icon, one instance per
// user (a later launch hands its URL to the running one and ends; one that
// cannot reach it while the data folder is held ends with nothing), the window
// where it was last left (WindowPlacement) with the host's splash, then the
// application entry. Returns the event loop's exit code.
int runHost(QApplication &app);

// The application entry: registers the URL scheme, schedules the update
// check, starts the crash reports and shows the window, then starts the
// global initialisation, after which the route table and the first page come
// up and the host's splash goes. Completes once the initialisation has started.
QCoro::Task<> appMain(MyApp *window, ShellSettings settings);

// Brings the window to its normal state with its minimum size, shows it and
// gives it the focus. Its size and position stay the host's.
QCoro::Task<> initialWindowManager(QWidget *window);

// Asks the host to remove its splash; a failure is printed and ignored.
QCoro::Task<> hideSplashScreen();
