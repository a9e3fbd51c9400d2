#pragma once

#include <QFrame>

// The white card in which the pages of the settings home draw themselves:
// only its top-left corner is rounded, where it meets the settings menu.
class ContainerBorderRadiusWidget : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kRadius = 15;

    explicit ContainerBorderRadiusWidget(QWidget *child, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
