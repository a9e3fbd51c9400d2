#pragma once

#include <QWidget>

class NetConnectionNotice;
class QLabel;

// The red band that says why the device cannot be reached, full width and 36
// high; hidden, taking no space, while it can be reached.
class NetConnectionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit NetConnectionWidget(QWidget *parent = nullptr);

    NetConnectionNotice &notice() const { return *m_notice; }
    QLabel *text() const { return m_text; }

private:
    void refresh();

    NetConnectionNotice *m_notice;
    QLabel *m_text;
};
