#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

class MyButton;

// Makes `button` run `work` when pressed and ignore further presses until that
// work has ended (the button is disabled meanwhile), so that a double click on
// a button that sends a device call sends it once.
void setGuardedPress(MyButton *button, std::function<QCoro::Task<>()> work);
