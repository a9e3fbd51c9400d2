#pragma once

#include "nas_core/utils/file_action.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

// Fixed lists that several pages share; every call builds a new list.
class DataUtils
{
public:
    static std::vector<FileAction> getCommonAction();
    static std::vector<FileAction> getHistoryAction();
    static std::vector<FileAction> getWxRobotAction();
    static std::vector<FileAction> getOtherSharedAction(bool showOrigin);
    static std::vector<FileAction> getRemotePhotoAction(bool showOrigin);
    static std::vector<FileAction> getUsbPhotoAction(bool showOrigin);
    static std::vector<FileAction> getDetailsAction(bool canRename, bool canMove);

    // The title of an action in the current language.
    static QString getFileActionTitle(const FileAction &action);

    // Disk health codes 0, 3 and 5 and their texts.
    static QMap<int, QString> getDiskStatusOptions();
    // Photo album types by tab: "ALL", "PIC", "VIDEO".
    static QStringList photoTypeRemoteMap();
};
