#pragma once

// What the timeline shows with nothing to show: how phones back their
// pictures up to the device, and the code to download the phone application.
#include <QScrollArea>

class PhotoEmptyWidget : public QScrollArea
{
    Q_OBJECT

public:
    explicit PhotoEmptyWidget(QWidget *parent = nullptr);
};
