/*
 * Fetches the pages of one cloud folder for the paging base class and keeps the ticks beside them
 * as a set of "fs_id", apart from the entries themselves.
 */
#include "nas_pc/pages/cloud/widget/baidu_state.h"

#include "nas_sdk/api/pan.h"
#include "nas_sdk/log/log.h"

BaiduState::BaiduState(QString panType, QString path) : panType(std::move(panType)), path(std::move(path)) {}

QCoro::Task<std::optional<std::vector<SdkPanListData>>> BaiduState::loadData(int page)
{
    // The state may be destroyed while the request runs, so the flag is taken beforehand and no
    // member is touched once it reads false.
    const auto alive = aliveFlag();
    const auto reply = co_await NasCloud::getDirList(path, panType, page);
    if (!*alive)
        co_return std::nullopt;
    // A refused request yields an empty page; nullopt is kept for a state that is gone.
    const QList<SdkPanListData> entries = reply.status() ? reply.data().list() : QList<SdkPanListData>();
    Log::i(QStringLiteral("resp.data.list:") + QString::number(entries.size()));
    accessInvalid.set(reply.msg() == u"INVALID_THIRD_PARTY_ACCESS");
    co_return std::vector<SdkPanListData>(entries.begin(), entries.end());
}

void BaiduState::toggle(const QString &fsId)
{
    selection.update([&fsId](QSet<QString> &ticked) {
        // remove() returns false when the id was not ticked, and only then is it added.
        if (!ticked.remove(fsId))
            ticked.insert(fsId);
    });
}

std::vector<SdkPanListData> BaiduState::selectedEntries() const
{
    std::vector<SdkPanListData> picked;
    for (const SdkPanListData &entry : dataList.items()) {
        if (selection.value().contains(entry.getString("fs_id")))
            picked.push_back(entry);
    }
    return picked;
}
