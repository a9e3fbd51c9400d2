#pragma once

// The poster-wall home page of an empty library: a picture, a line, the add
// button and, for the device owner, the scrape language button.
#include <QWidget>

class PosterEmptyWidget : public QWidget
{
    Q_OBJECT

public:
    PosterEmptyWidget(bool isAdmin, QWidget *parent = nullptr);

signals:
    void openRoute(const QString &route);
};
