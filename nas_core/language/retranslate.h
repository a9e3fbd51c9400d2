#pragma once

#include <functional>

class QObject;

// Runs `apply` now and after every language switch, for as long as `context`
// lives: the way every widget sets its texts, so that a switch updates every
// visible text without a restart. `context` is what `apply` writes or owns all
// of it: a part that may go first (a face replaced) gets a binding of its own.
void bindTexts(QObject *context, std::function<void()> apply);
