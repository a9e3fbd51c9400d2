#pragma once

// What a row of the device file-operation tab shows of one device operation.
#include "nas_sdk/struct/file_task.h"

#include <QString>

struct FileOptRowValues
{
    QString icon;
    QString name;    // empty: nothing shown
    QString tooltip; // the whole name
    bool unzip = false;
    bool finished = false;
    bool failed = false;    // name and operation in the failure colour
    double progress = 0;    // of the bar (not for extractions)
    QString speed;          // empty: no speed; hidden for deletions
    bool showsSpeed = true; // deletions show no speed
    QString operation;      // "Moving", "Move successful", ...
    QString count;          // "Complete：3files"
    bool cancellable = true;
};

FileOptRowValues fileOptRowValues(const SdkFormattingInfo &operation);
