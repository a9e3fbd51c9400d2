#pragma once

#include <QColor>
#include <QWidget>

class UserRepository;
class AvatarImage;
class LoadAssetImage;
class QLabel;
class UsageBar;

// The foot of the side menu: the storage figures, the usage bar and the
// account row with the account button.
class SideTrailing : public QWidget
{
    Q_OBJECT

public:
    SideTrailing(const UserRepository &session, QWidget *parent = nullptr);

    void setState(bool collapsed, bool showText);

    // The used share, shown alone while collapsed ("37.50%").
    QLabel *percentText() const { return m_percent; }
    // "Used " and the size used by all users, then the disk size.
    QLabel *usedText() const { return m_used; }
    QLabel *diskSizeText() const { return m_diskSize; }
    LoadAssetImage *helpIcon() const { return m_help; }
    UsageBar *usageBar() const { return m_bar; }
    QLabel *userName() const { return m_userName; }
    AvatarImage *avatar() const { return m_avatar; }

    // Red when nearly full, orange when the user uses more than half, else blue.
    QColor getProgressColor() const;

private:
    void refresh();
    void loadAvatar();

    const UserRepository &m_session;
    bool m_collapsed = false;
    bool m_showText = true;
    QWidget *m_figures;
    QLabel *m_percent;
    QLabel *m_used;
    QLabel *m_diskSize;
    LoadAssetImage *m_help;
    UsageBar *m_bar;
    QWidget *m_account;
    AvatarImage *m_avatar;
    QLabel *m_userName;
};
