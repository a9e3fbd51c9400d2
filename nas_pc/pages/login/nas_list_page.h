#pragma once

#include "nas_sdk/struct/user_info.h"

#include <QFrame>
#include <QWidget>

#include <functional>

class MyButton;
class NasListViewModel;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;

// The picture of a device model (100 × 100); an empty box for unknown models.
QWidget *getImgDevices(const QString &model);

// One device of the list: picture, model and status, serial, account, date,
// and the button of the page's action. Without an action `buttonText` is a
// state, shown as a badge that cannot be pressed.
class NasDeviceCard : public QFrame
{
    Q_OBJECT

public:
    NasDeviceCard(const SdkNasListSvr &device, const QString &statusText, const QString &buttonText,
                  std::function<void()> onAction, QWidget *parent = nullptr);

    // None on a card without an action.
    MyButton *actionButton() const { return m_action; }
    // None on a card with an action.
    QLabel *stateBadge() const { return m_badge; }

private:
    MyButton *m_action = nullptr;
    QLabel *m_badge = nullptr;
};

// The device list ("/login/nasList", "/nasList"): the devices of a phone
// number, to sign in to, to reset the password on, or to switch to.
class NasListPage : public QWidget
{
    Q_OBJECT

public:
    // `arguments`: the text map phoneNo, captcha, pwd, from.
    NasListPage(NasListViewModel &viewModel, const QVariant &arguments, QWidget *parent = nullptr);
    ~NasListPage() override;

    NasListViewModel &viewModel() const { return m_viewModel; }
    QList<NasDeviceCard *> cards() const;

    QString getBtnText(const QString &sn) const;
    QString deviceStatus(const SdkNasListSvr &device) const;
    // The card's action: sign in, reset the password or switch account.
    void onDeviceAction(const SdkNasListSvr &device);
    static void showAdminPhoneDialog();

private:
    void rebuild();
    void close();
    // Whether the signed-in user is on the device of `sn`.
    bool isSignedInDevice(const QString &sn) const;

    NasListViewModel &m_viewModel;
    QStackedWidget *m_refresh;
    QScrollArea *m_scroll;
    QWidget *m_body;
};
