#pragma once

#include <QWidget>

class UserRepository;
class DeviceSdk;
class HomeSdk;
class UsbModel;
class QStackedWidget;
class QToolButton;
class SideMenu;
class MusicMiniView;

// The main page behind /home, /file, /aria2 and /onlinedown: the side menu
// and, beside it, one section per menu entry.
class Home : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFileSection = 2;
    static constexpr int kDownloadSection = 6;

    // `filePath`: the folder the file section opens at ("/" when empty).
    Home(UserRepository &session, int initialIndex, const QString &filePath = {}, QWidget *parent = nullptr);
    // Leaving the last main page stops the music and releases its engine.
    ~Home() override;

    int currentIndex() const { return m_currentIndex; }
    SideMenu *sideMenu() const { return m_menu; }
    QStackedWidget *sections() const { return m_sections; }
    QToolButton *collapseHandle() const { return m_handle; }
    HomeSdk &homeSdk() const { return *m_homeSdk; }
    MusicMiniView *musicMiniView() const { return m_musicMiniView; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onMenuTap(int index);
    void nameHandle();
    void showDiskFullDialog();
    void onUserInfoChanged();

    UserRepository &m_session;
    // Registered first: its onInit starts loading the members and the system status.
    DeviceSdk *m_deviceSdk;
    // The mounted USB partitions, shared with the file pages.
    UsbModel *m_usbModel;
    HomeSdk *m_homeSdk;
    int m_currentIndex;
    SideMenu *m_menu;
    QToolButton *m_handle;
    QStackedWidget *m_sections;
    bool m_diskFullChecked = false;
    bool m_wasSignedIn;
    // Floats over the page; the user may drag it anywhere on it.
    MusicMiniView *m_musicMiniView;
};
