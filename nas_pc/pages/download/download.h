#pragma once

// The download centre (main-page section): the m3u8 button (while the
// device's "sniffDown" switch is on) and the BT button in the header, and
// below them the page of the selected button. It registers the DownloadSdk.
// While the section is hidden its page stays, with the tab chosen on it, but
// runs no poll; shown again, it reads at once and polls again.
#include "nas_core/observable/observable.h"

#include <QWidget>

class DownloadSdk;
class MyButton;
class QVBoxLayout;

class Download : public QWidget
{
    Q_OBJECT

public:
    explicit Download(QWidget *parent = nullptr);
    ~Download() override;

    DownloadSdk &sdk() const { return *m_sdk; }
    // The page of the selected button (M3u8Page or Aria2Page), null until
    // the section is first shown.
    QWidget *currentPage() const { return m_page; }
    MyButton *m3u8Button() const { return m_m3u8Button; }
    MyButton *btButton() const { return m_btButton; }

    void selectM3u8();
    void selectBt();

    Observable<bool> m3u8Selected{true};

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildPage();
    void dropPage();
    void pausePage();
    void resumePage();
    void paintButtons();

    DownloadSdk *m_sdk;
    bool m_sniffDown;
    MyButton *m_m3u8Button = nullptr;
    MyButton *m_btButton;
    QVBoxLayout *m_pageArea;
    QWidget *m_page = nullptr;
};
