#pragma once

// The m3u8 page of the download centre: a one-click clear with its hint, the
// side tabs (under download, completed) and the list of the chosen tab. While
// the page exists and is not paused the captures are read again 2 s after
// each answer.
#include <QWidget>

class DownloadSdk;
class DownloadSideTabs;
class M3u8List;
class SingleTabHost;

class M3u8Page : public QWidget
{
    Q_OBJECT

public:
    explicit M3u8Page(QWidget *parent = nullptr);
    ~M3u8Page() override;

    DownloadSideTabs *sideTabs() const { return m_sideTabs; }
    M3u8List *list() const { return m_list; }

    void showTab(int index);
    void clearAll();
    // While its section is hidden the captures are not read; shown again,
    // they are read at once and repeatedly.
    void pause();
    void resume();

private:
    DownloadSdk &m_sdk;
    DownloadSideTabs *m_sideTabs;
    SingleTabHost *m_tabArea;
    M3u8List *m_list = nullptr;
    bool m_paused = false;
};
