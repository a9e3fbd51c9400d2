#pragma once

#include "nas_pc/pages/wx_robot/wx_robot_view_model.h"

#include <QFrame>
#include <qcoro/qcorotask.h>

class AudioKitSdk;
class QLabel;
class QToolButton;

// A voice message with its own small player. The voice views of a page share
// one voice controller: only the current message shows the pause icon and
// moves its bar.
class WxRobotAudioWidget : public QFrame
{
    Q_OBJECT

public:
    WxRobotAudioWidget(WxMessage message, int index, QWidget *parent = nullptr);

    QString totalDuration() const;
    // The bar's share of the message played, 0..1.
    double progress() const;
    bool showsPause() const;
    QToolButton *playButton() const { return m_button; }

    QCoro::Task<> press();

private:
    void redraw();

    WxMessage m_message;
    int m_index;
    AudioKitSdk &m_audio;
    QToolButton *m_button;
    QWidget *m_bar;
};
