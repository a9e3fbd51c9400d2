#pragma once

#include <QString>

#include <exception>
#include <functional>

// The text of a caught error: what() of a standard exception, else a fixed text.
QString describeError(const std::exception_ptr &error);

// Runs `work`, logging instead of letting an error escape into the event loop:
// an uncaught error in a worker must not end it.
void runGuarded(const std::function<void()> &work);
