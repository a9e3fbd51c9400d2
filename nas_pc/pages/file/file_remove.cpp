#include "nas_pc/pages/file/file_remove.h"

QCoro::Task<> fileRemove(QStringList, FileRemoveOptions)
{
    co_return;
}
