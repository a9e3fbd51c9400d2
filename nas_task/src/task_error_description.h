#pragma once

// The text shown to the user next to a stopped transfer job.
#include "nas_sdk/download/task/task_error.h"

#include <QString>

// In the current language, from the task package; two kinds have fixed Chinese
// texts; a refused session has the pages' "login expired" text; cancel and none
// have no text.
QString description(TaskError error);
