#pragma once

#include <QPointer>
#include <QWidget>

class NetworkSdk;
class QVBoxLayout;
class UserRepository;

// The settings home's network tab: the wired cards, the Wi-Fi card and, for
// the administrator of the dual-port model, the mode selector. It polls the
// device while it is shown.
class NetworkSettingPage : public QWidget
{
    Q_OBJECT

public:
    explicit NetworkSettingPage(UserRepository &users, QWidget *parent = nullptr);
    ~NetworkSettingPage() override;

    NetworkSdk &sdk() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showBody();

    // The locator may remove the controller before the page goes.
    QPointer<NetworkSdk> m_sdk;
    QVBoxLayout *m_body;
};
