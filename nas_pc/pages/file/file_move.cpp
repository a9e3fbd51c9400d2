#include "nas_pc/pages/file/file_move.h"

QCoro::Task<> fileMove(QStringList, FileMoveOptions)
{
    co_return;
}
