#pragma once

// The aria2 page of the download centre: a toolbar (add link, add torrent,
// delete completed, pause all, start all), the side tabs with their counters
// and the one table of the chosen tab. The torrent comes from the local
// file picker (LocalPickers), which opens where the other pickers do.
#include <QString>
#include <QWidget>

class Aria2Table;
class DownloadSdk;
class DownloadSideTabs;
class QToolButton;
class SingleTabHost;

class Aria2Page : public QWidget
{
    Q_OBJECT

public:
    explicit Aria2Page(QWidget *parent = nullptr);
    ~Aria2Page() override;

    DownloadSideTabs *sideTabs() const { return m_sideTabs; }
    Aria2Table *table() const { return m_table; }
    QToolButton *toolButton(const QString &name) const;

    void showTab(int index);
    // While its section is hidden: no poll; shown again, its table reads and polls.
    void pause();
    void resume();
    void openLinkDialog();
    void addTorrent();
    void deleteCompleted();

private:
    DownloadSdk &m_sdk;
    DownloadSideTabs *m_sideTabs;
    SingleTabHost *m_tabArea;
    Aria2Table *m_table = nullptr;
};
