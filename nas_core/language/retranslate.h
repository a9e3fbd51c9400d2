#pragma once

#include <functional>

class QObject;

// Runs `apply` now and after every language switch, for as long as `context`
// lives: the way every widget sets its texts, so that a switch updates every
// visible text without a restart.
void bindTexts(QObject *context, std::function<void()> apply);
