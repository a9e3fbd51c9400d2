/*
 * Builds lists of aria2 models from JSON arrays; file entries keep non-object elements as empty
 * items, task results drop them.
 */
#include "nas_sdk/struct/aria2.h"

#include "nas_sdk/struct/model_readers.h"

QList<SdkAria2FileListItem> SdkAria2FileListItem::getFilesList(Json json)
{
    return everyElementList<SdkAria2FileListItem>(std::move(json));
}

QList<SdkAria2CreateTaskBackResultData> SdkAria2CreateTaskBackResultData::getTaskResultList(Json json)
{
    return objectList<SdkAria2CreateTaskBackResultData>(std::move(json));
}
