#pragma once

// The music page's record: the disc turns once per 20 s while music plays (its
// angle follows the page's clock, which runs on while paused) under the tone arm.
#include <QWidget>

class MusicPlayManager;
class QVariantAnimation;

class MusicDisc : public QWidget
{
    Q_OBJECT

public:
    MusicDisc(MusicPlayManager &manager, QWidget *parent = nullptr);

    // The tone arm's margin from the right: 70 when 0.55 × the window's width
    // is more than 700, else 190.
    static int armRightMargin(int windowWidth);
    qreal angle() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MusicPlayManager &m_manager;
    QVariantAnimation *m_turn;
};
