#pragma once

#include <QFrame>

class QToolButton;

// Tells that an archive is being extracted (shown under the tag "unzip").
// Closing it leaves the extraction and its polling running: the result still
// comes as a toast.
class DialogUnZipWidget : public QFrame
{
    Q_OBJECT

public:
    explicit DialogUnZipWidget(QWidget *parent = nullptr);

    static void show();

    QToolButton *closeButton() const { return m_close; }

private:
    QToolButton *m_close;
};
