#pragma once

#include <QWidget>

class LoginSdk;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The tab row of the three sign-in ways and the panel of the selected one;
// a panel is made when its tab is selected and dropped when another one is.
class LoginForm : public QWidget
{
    Q_OBJECT

public:
    explicit LoginForm(LoginSdk &loginSdk, QWidget *parent = nullptr);

    QPushButton *tab(int index) const { return m_tabs.at(index); }
    // The panel of the selected tab.
    QWidget *currentWidget() const { return m_panel; }

private:
    void showTab(int index);

    LoginSdk &m_loginSdk;
    QList<QPushButton *> m_tabs;
    QVBoxLayout *m_column;
    QWidget *m_panel = nullptr;
};

// The sign-in page ("/login"): the banner, and the sign-in column or, while a
// device asks for it, the new-device verification.
class Login : public QWidget
{
    Q_OBJECT

public:
    explicit Login(LoginSdk &loginSdk, QWidget *parent = nullptr);

    LoginSdk &loginSdk() const { return m_loginSdk; }
    LoginForm *form() const;

    // The maker's page at `path` in the site of the current language.
    static QUrl makerPage(const QString &path);

private:
    QWidget *newBanner();
    QWidget *newRightColumn();

    LoginSdk &m_loginSdk;
    QStackedWidget *m_right;
};
