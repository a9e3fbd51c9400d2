#include "nas_pc/pages/file/local_pickers.h"

LocalPickers &LocalPickers::instance()
{
    static LocalPickers pickers;
    return pickers;
}

void LocalPickers::replace(LocalPickers pickers)
{
    instance() = std::move(pickers);
}
