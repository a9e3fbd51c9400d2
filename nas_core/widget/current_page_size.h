#pragma once

class QStackedWidget;

// Makes `stack` ask only for the room its current page needs, not for the
// room of its largest page: a long page left behind does not make the others
// scroll.
void sizeToCurrentPage(QStackedWidget *stack);
