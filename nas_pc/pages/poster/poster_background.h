#pragma once

// The poster wall's background picture over the whole widget, the back
// button of its pages and the "All" link of its rows.
#include <QSize>
#include <QWidget>

class QAbstractButton;
class QPushButton;

// Paints the background picture covering the widget, under its children.
void paintPosterBackground(QWidget *widget);

// A white left arrow that closes the current route.
QAbstractButton *backWidget(QWidget *parent);
// Closes `page`'s route once the route has finished opening it (a page opened
// without what it shows).
void goBackSoon(QWidget *page);

// The text link with its arrow at the right end of a row's heading.
QPushButton *allLink(QWidget *parent);

// A translucent rounded button that turns orange under the pointer or the focus.
QPushButton *posterPillButton(QWidget *parent, QSize minimum = {220, 40});

// A transparent scroll area with thin light scroll bars, for the dark pages.
class QScrollArea;
QScrollArea *posterScrollArea(QWidget *parent = nullptr);
