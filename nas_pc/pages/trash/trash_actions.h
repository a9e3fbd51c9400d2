#pragma once

// The recycle bin's actions with their confirmations: on one row from its
// menu, on the ticked entries shown from the action row, and emptying.
#include <QList>
#include <qcoro/qcorotask.h>

class TrashViewModel;

namespace TrashActions {

// The row menu's Delete: after the confirmation, that entry alone.
QCoro::Task<> deleteRow(TrashViewModel *model, qint64 id);
// The row menu's Restore: that entry alone.
QCoro::Task<> restoreRow(TrashViewModel *model, qint64 id);
// The action row's Restore and Permanent delete: the ticked entries shown;
// with none, a toast asks for one.
QCoro::Task<> restoreSelection(TrashViewModel *model);
QCoro::Task<> deleteSelection(TrashViewModel *model);
// After the confirmation, empties the bin.
QCoro::Task<> emptyTrash(TrashViewModel *model);

} // namespace TrashActions
