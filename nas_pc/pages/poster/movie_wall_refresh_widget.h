#pragma once

// The "refreshing..." box that the home page's refresh shows at the top of
// the window.
#include <QWidget>

class MovieWallRefreshWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MovieWallRefreshWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
