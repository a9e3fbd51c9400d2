#pragma once

#include "nas_core/observable/observable.h"
#include "nas_core/observable/observable_list.h"

#include <QString>

#include <functional>

// Whether deleting a stream download also deletes its file on the device; it
// keeps the user's last choice for the whole run.
Observable<bool> &deleteNas();

// Confirms deleting a stream download; OK closes, then runs `onConfirm` with
// the value of deleteNas().
void showCommonDialog(std::function<void(bool deleteNasFile)> onConfirm);

namespace delete_dialog_detail {
// The shared card of both delete confirmations. `ticked` tells from the
// flag whether the box shows ticked (the device data goes too).
void show(Observable<bool> &flag, std::function<bool(bool)> ticked, QString logPrefix,
          std::function<void()> onCancel, std::function<void()> onOk);
} // namespace delete_dialog_detail

// Confirms deleting aria2 tasks. `deleteNas` is the device-download
// controller's flag (true keeps the data on the device); Cancel sets it back
// to true. OK closes, then calls `deleteList` with the completed list when one
// is given and not empty, else `deleteOne` with the task.
template<class Item>
void showDeleteAria2TaskDialog(std::function<void(QString taskId, Item item, bool deleteNas)> deleteOne,
                               QString taskId, Item item, Observable<bool> &deleteNas,
                               std::function<void(std::vector<Item> list, bool deleteNas)> deleteList = {},
                               ObservableList<Item> *completedList = nullptr)
{
    delete_dialog_detail::show(
        deleteNas, [](bool keepOnDevice) { return !keepOnDevice; }, QStringLiteral("aria2 aria2sdk.deleteNas :"),
        [&deleteNas] { deleteNas.set(true); },
        [&deleteNas, deleteOne, deleteList, taskId, item, completedList] {
            if (completedList && !completedList->isEmpty() && deleteList)
                deleteList(completedList->items(), deleteNas.value());
            else
                deleteOne(taskId, item, deleteNas.value());
        });
}
