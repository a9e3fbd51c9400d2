#pragma once

// Four green level bars that rise and fall on a repeating 3-second cycle:
// the mark of the entry being played.
#include <QWidget>

class QVariantAnimation;

class AnimateMusicBar : public QWidget
{
    Q_OBJECT

public:
    explicit AnimateMusicBar(QWidget *parent = nullptr);

    // The height of each bar (a fraction of the greatest height) at `progress`
    // (0-1) of the cycle, after the ease-in-out curve.
    static std::array<qreal, 4> levelsAt(qreal progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *m_clock;
};
