/*
 * Supplies PagedList with its page size and the function that fetches a page from the device. A
 * reply without success becomes an empty optional, which keeps a failure distinct from an empty
 * page.
 */
#include "nas_pc/pages/share/share_view_model.h"

#include "nas_sdk/api/share.h"

namespace {

QCoro::Task<std::optional<std::vector<SdkShareListItem>>> fetchShares(int page, int size)
{
    const auto reply = co_await NasShare::getShareFileList(page, size);
    if (!reply.status())
        co_return std::nullopt;
    const QList<SdkShareListItem> shares = reply.data();
    co_return std::vector<SdkShareListItem>(shares.begin(), shares.end());
}

} // namespace

ShareViewModel::ShareViewModel()
    : PagedList<SdkShareListItem>(kPageSize, fetchShares)
{
}
