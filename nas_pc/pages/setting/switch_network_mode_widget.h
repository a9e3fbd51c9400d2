#pragma once

#include <QFrame>
#include <qcoro/qcorotask.h>

class NetworkSdk;
class QLabel;

// The wired mode selector: the current mode, and a popup of both modes that
// asks before it switches.
class SwitchNetworkModeWidget : public QFrame
{
    Q_OBJECT

public:
    static constexpr auto kTag = "FileFilter";

    explicit SwitchNetworkModeWidget(NetworkSdk &sdk, QWidget *parent = nullptr);

    // Index 0 is normal mode, index 1 Bond6.
    static QString getLabelName(int index);
    static bool orderFilterValue(int index) { return index == 0; }

    void openPopup();
    // A tap on a row of the popup: asks, then switches.
    QCoro::Task<> choose(bool normal);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    NetworkSdk &m_sdk;
    QLabel *m_label;
};
