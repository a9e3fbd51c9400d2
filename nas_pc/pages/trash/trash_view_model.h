#pragma once

// The recycle bin, 200 entries a page, with the entries the user ticked.
#include "nas_core/state/paged_list.h"
#include "nas_sdk/struct/file_item.h"

#include <QList>
#include <QSet>

class TrashViewModel : public PagedList<SdkRecycleAllItem>
{
public:
    static constexpr int kPageSize = 200;

    TrashViewModel();

    // The ticked ids of the entries shown, in list order: what the actions
    // act on, whatever a reload left behind in the selection.
    QList<qint64> visibleSelection() const;
    bool isSelected(qint64 id) const { return selection.value().contains(id); }
    void setSelected(qint64 id, bool selected);
    void selectOnly(qint64 id);
    // Unticked: selects every entry shown; ticked or partly ticked: clears.
    void toggleAll();
    Qt::CheckState allState() const;

    // Deletes the entries for good; the deleted ids leave the selection and
    // the list reloads. A refusal is toasted and changes nothing.
    QCoro::Task<bool> remove(QList<qint64> ids);
    // Restores the entries into a folder the user chooses, then drops them
    // from the selection and reloads, also when the choice was cancelled.
    QCoro::Task<> restore(QList<qint64> ids);
    // Empties the bin: the list and the selection at once, the device next,
    // and once it answered the list is fetched again.
    QCoro::Task<> emptyBin();

    Observable<QSet<qint64>> selection;
};
