#pragma once

// The folders that the device's users share, 30 a page.
#include "nas_core/state/paged_list.h"
#include "nas_sdk/struct/file_item.h"

class ShareViewModel : public PagedList<SdkShareListItem>
{
public:
    static constexpr int kPageSize = 30;

    ShareViewModel();
};
