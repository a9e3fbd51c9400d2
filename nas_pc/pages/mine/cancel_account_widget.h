#pragma once

#include <QWidget>

class DeviceSdk;

// The cancellation tab of the account page, for administrators: the
// administrator account goes only with a factory reset, so the page explains
// the reset and shows its steps for the kind of device. It sends nothing.
class CancelAccountWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CancelAccountWidget(QWidget *parent = nullptr);

    // Whether the steps shown are those of the x86 model (from its settings screen).
    bool showsX86Steps() const { return m_x86; }

    // The steps with the device's hardware buttons, and those from the x86 settings screen.
    QWidget *armFactoryResetWidget();
    QWidget *x86FactoryResetWidget();

private:
    void rebuild();

    DeviceSdk *m_deviceSdk;
    QWidget *m_content = nullptr;
    bool m_x86 = false;
};
