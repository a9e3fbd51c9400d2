#pragma once

// Answers of the device's file operations and its background file tasks.
#include "nas_sdk/struct/object.h"

#include <QList>
#include <QStringList>

// Which of the asked paths exist: "infoM" has one member per path, 1 when it exists.
class SdkFileListExist : public SdkObject
{
public:
    using SdkObject::SdkObject;

    const Json &infoM() const { return getMap("infoM"); }
};

class SdkHandleDirWithExclude : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString taskId() const { return getString("task_id"); }
    qint64 duplicationNum() const { return getInt("duplication_num"); }
};

// How many entries of a folder lie outside the excluded ones.
class SdkFileListWidthExclude : public SdkObject
{
public:
    using SdkObject::SdkObject;

    qint64 count() const { return getInt("count"); }
};

// The device task of an unzip.
class SdkTaskCreate : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString taskId() const { return getString("task_id"); }
};

// The device task of a remove, copy or move.
class SdkMsgDetail : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString taskId() const { return getString("task_id"); }
    qint64 duplicationNum() const { return getInt("duplication_num"); }
    QString msg() const { return getString("msg"); }
};

// One background task of the device. Pages also read "status", "msg_label",
// "action" (through FormatStatus::from), "progress", "total_num",
// "finish_num", "byteRateKilo" and "bNeedCancel" by key.
class SdkFormattingInfo : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString taskId() const { return getString("task_id"); }
    QString msg() const { return getString("msg"); }
    qint64 finished() const { return getInt("finished"); }
    QString type() const { return getString("type"); } // "UNZIP" for an unzip
    QString path() const { return getString("path"); }  // the archive of an unzip
    QStringList pathL() const; // the text form of each element of "pathL_sub"

    QString toString() const;

    // The object elements of an array, in order; others skipped.
    static QList<SdkFormattingInfo> getOperationTaskList(Json json);
};
