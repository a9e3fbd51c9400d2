#pragma once

#include <QWidget>

class ElidedLabel;
class QLabel;

// One labelled fact of the file detail dialog: an icon beside its title and
// its value; a value too long for the cell ends in "…", and the tooltip, when
// given, shows the whole value.
class FileDetailItem : public QWidget
{
    Q_OBJECT

public:
    FileDetailItem(const QString &icon, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setValue(const QString &value, const QString &tooltip = {});

    QLabel *titleLabel() const { return m_title; }
    ElidedLabel *valueLabel() const { return m_value; }

private:
    QLabel *m_title;
    ElidedLabel *m_value;
};
