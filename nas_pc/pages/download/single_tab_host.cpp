#include "nas_pc/pages/download/single_tab_host.h"

#include <QVBoxLayout>

SingleTabHost::SingleTabHost(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void SingleTabHost::show(QWidget *tab)
{
    // The old tab goes first: it stops what it ran before the new one starts.
    delete m_tab;
    m_tab = tab;
    layout()->addWidget(tab);
}
