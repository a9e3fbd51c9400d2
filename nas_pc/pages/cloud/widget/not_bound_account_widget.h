#pragma once

// What a drive page shows while no account of the drive is bound on the
// device: the drive and the device side by side and the login button.
#include <QWidget>

class CloudSdk;

class NotBoundAccountWidget : public QWidget
{
    Q_OBJECT

public:
    explicit NotBoundAccountWidget(CloudSdk *sdk, QWidget *parent = nullptr);
};
