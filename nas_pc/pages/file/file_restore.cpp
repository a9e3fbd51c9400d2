#include "nas_pc/pages/file/file_restore.h"

QCoro::Task<> fileRestore(QList<qint64>, std::optional<QString>)
{
    co_return;
}
