#pragma once

// What the device file operations take besides the paths.
#include "nas_sdk/struct/file_types.h"

#include <QString>
#include <QStringList>

#include <optional>

// The whole content of `dir` but the names in `excludeList`, in place of the paths.
struct SelectAllScope
{
    bool isAllSelect = false;
    QStringList excludeList;
    std::optional<QString> dir;
};

struct FileCopyOptions
{
    std::optional<QString> target;           // none: the folder chooser asks
    std::optional<FileOperation> operation;  // none: the device asks about existing names
    std::optional<QString> uname;            // the sources' owner when another user's
    SelectAllScope scope;
};

struct FileMoveOptions
{
    std::optional<QString> target;
    std::optional<FileOperation> operation;
    SelectAllScope scope;
};

struct FileRemoveOptions
{
    bool needConfirm = false;
    QString dialogContent; // "": the default warning
    SelectAllScope scope;
};
