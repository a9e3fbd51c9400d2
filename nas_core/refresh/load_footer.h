#pragma once

#include "nas_core/refresh/refresh_controller.h"

#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class Spinner;

// The classic text footer of a list: one left-aligned line over the foot of
// the list that says where loading more stands. It shows while the list is
// pulled up or loads, for a moment after a load ended, and until a failed load
// is retried with a click on it. Its texts follow the language.
class LoadFooter : public QWidget
{
    Q_OBJECT

public:
    enum class Line { pulling, loading, done, noMore, failed };

    static constexpr int kHeight = 40;
    static constexpr std::chrono::milliseconds kHoldTime{1000};

    explicit LoadFooter(RefreshController &controller, QWidget *parent = nullptr);

    // Lays the footer over the foot of `viewport` (in the parent's coordinates).
    void setArea(const QRect &viewport);
    // How far the list is pulled up, 0 to 1; 0 when not pulled.
    void setPull(qreal progress);

    // The line on show, if any.
    std::optional<Line> line() const;
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void holdLine(Line line);
    void showState();
    QString textOf(Line line) const;

    RefreshController &m_controller;
    Spinner *m_spinner;
    QLabel *m_label;
    qreal m_pull = 0;
    std::optional<Line> m_held;
    int m_holdGeneration = 0;
};
