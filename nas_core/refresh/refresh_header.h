#pragma once

#include <QWidget>

class RefreshController;
class Spinner;

// The refresh header: a round badge at the top of the list that fills its
// ring while the list is pulled down and spins while a refresh runs.
class RefreshHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSize = 44;
    static constexpr int kTopGap = 12;

    explicit RefreshHeader(RefreshController &controller, QWidget *parent = nullptr);

    // Centres the badge at the top of `viewport` (in the parent's coordinates).
    void setArea(const QRect &viewport);
    // How far the list is pulled, 0 to 1; 0 when not pulled.
    void setPull(qreal progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showState();

    RefreshController &m_controller;
    Spinner *m_spinner;
    qreal m_pull = 0;
};
