/*
 * Turns an array of shared entries into models, skipping non-object elements.
 */
#include "nas_sdk/struct/file_item.h"

#include "nas_sdk/struct/model_readers.h"

QList<SdkShareListItem> SdkShareListItem::getListList(Json json)
{
    return objectList<SdkShareListItem>(std::move(json));
}
