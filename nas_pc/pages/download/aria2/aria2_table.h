#pragma once

// One table of the aria2 page: downloading, waiting or completed tasks of
// DownloadSdk. Created when its side tab is chosen: it reads once, starts the
// 3 s poll 2 s later; the downloading and waiting tables stop the poll when
// they go.
#include "nas_pc/pages/download/device_task_list.h"
#include "nas_sdk/struct/aria2.h"

#include <qcoro/qcorotask.h>

class DownloadSdk;

enum class Aria2TableKind { downloading, waiting, completed };

class Aria2Table : public DeviceTaskList
{
    Q_OBJECT

public:
    explicit Aria2Table(Aria2TableKind kind, QWidget *parent = nullptr);
    ~Aria2Table() override;

    Aria2TableKind kind() const { return m_kind; }

    // Stops the poll, also one still waiting for its start; a paused table
    // that goes leaves the poll alone (another main page's centre may run it).
    void pause();
    // Reads and starts the poll, as a new table does.
    void resume();
    bool isPaused() const { return m_paused; }

private:
    QCoro::Task<> load();
    void showItems(const std::vector<SdkAria2ListItem> &items);
    TaskRow rowOf(const SdkAria2ListItem &item) const;
    std::vector<TaskTableButton> buttonsOf(const SdkAria2ListItem &item) const;

    Aria2TableKind m_kind;
    DownloadSdk &m_sdk;
    quint64 m_loads = 0; // a pause or a later load voids the poll start of a load
    bool m_paused = false;
};
