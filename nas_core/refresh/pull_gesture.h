#pragma once

#include <QObject>

#include <chrono>

class QWheelEvent;

// Turns wheel and touchpad turns past an end of a list into a pull. The pull
// grows with every turn towards that end and fires once it is long enough; a
// turn the other way, the end of the touchpad gesture or a pause lets go.
class PullGesture : public QObject
{
    Q_OBJECT

public:
    enum class Edge { top, bottom };

    static constexpr qreal kFireDistance = 80;
    // A notch of a mouse wheel; two of them fire.
    static constexpr qreal kNotchDistance = 40;
    static constexpr std::chrono::milliseconds kLetGoPause{400};

    using QObject::QObject;

    // Takes `event` as a pull when it turns past an end that `atTop` or
    // `atBottom` says the list has reached; false when it is no pull.
    bool take(const QWheelEvent &event, bool atTop, bool atBottom);

    void letGo();

signals:
    // 0 to 1 while pulling (1 just before it fires); 0 again when let go or fired.
    void progressChanged(PullGesture::Edge edge, qreal progress);
    void fired(PullGesture::Edge edge);

private:
    void pull(Edge edge, qreal distance);

    Edge m_edge = Edge::top;
    qreal m_distance = 0;
    int m_generation = 0;
};
