#pragma once

// One list of the m3u8 page: the captures on their way (`M3u8ActiveWidget`)
// or the finished and failed ones (`M3u8CompletedWidget`), following
// DownloadSdk's repeated read.
#include "nas_pc/pages/download/device_task_list.h"
#include "nas_sdk/struct/m3u8.h"

#include <qcoro/qcorotask.h>

class DownloadSdk;

class M3u8List : public DeviceTaskList
{
    Q_OBJECT

public:
    // `completed`: the finished list, else the active one.
    explicit M3u8List(bool completed, QWidget *parent = nullptr);
    ~M3u8List() override;

    bool isCompleted() const { return m_completed; }

private:
    QCoro::Task<> load();
    void showItems(const std::vector<SdkM3u8Item> &items);
    TaskRow activeRow(const SdkM3u8Item &item) const;
    TaskRow completedRow(const SdkM3u8Item &item) const;

    bool m_completed;
    DownloadSdk &m_sdk;
};
