#pragma once

#include <QWidget>

// Shows the one tab of a side-tabbed page: a new tab replaces (and destroys)
// the one shown before, as the tables' polls and reads rely on.
class SingleTabHost : public QWidget
{
    Q_OBJECT

public:
    explicit SingleTabHost(QWidget *parent = nullptr);

    template<class Tab>
    Tab *replace(Tab *tab)
    {
        show(tab);
        return tab;
    }

private:
    void show(QWidget *tab);

    QWidget *m_tab = nullptr;
};
