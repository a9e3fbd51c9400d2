#pragma once

#include <QWidget>

class AccountAvatar;
class AccountSdk;
class QLabel;
class QStackedWidget;
class QTabBar;
class UserRepository;

// The account page of the signed-in user: picture, nickname, account name and
// role, creation time and used storage, an explanation of accounts, and the
// tabs nickname, password, status, phone number and (administrators only)
// cancellation.
class MineAccountPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTabCount = 5;
    static constexpr int kCancelAccountTab = 4;
    // Below this width the tab bar scrolls sideways instead of sharing the width.
    static constexpr int kScrollingTabsBelow = 1000;

    explicit MineAccountPage(QWidget *parent = nullptr);
    ~MineAccountPage() override;

    AccountSdk &sdk() const { return *m_sdk; }
    AccountAvatar *avatar() const { return m_avatar; }
    QLabel *nameLine() const { return m_name; }
    QLabel *accountLine() const { return m_account; }
    QLabel *creationLine() const { return m_creation; }
    QTabBar *tabBar() const { return m_tabBar; }
    QStackedWidget *tabPages() const { return m_tabPages; }

    // Opens the explanation of accounts and data.
    void showAccountExplanation();
    // The body of that dialog.
    QWidget *accountExplainWidget();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *header();
    void refresh();
    void pickAvatar();

    UserRepository &m_userRepository;
    AccountSdk *m_sdk;
    AccountAvatar *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_account = nullptr;
    QLabel *m_role = nullptr;
    QLabel *m_creation = nullptr;
    QLabel *m_used = nullptr;
    QTabBar *m_tabBar;
    QStackedWidget *m_tabPages;
};
