#include "nas_pc/pages/file/file_rename.h"

QCoro::Task<bool> fileRename(QString, QString)
{
    co_return false;
}
