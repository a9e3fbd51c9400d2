#pragma once

// The poster wall's background picture over the whole widget, the back
// button of its pages and the "All" link of its rows.
#include <QSize>
#include <QWidget>

class QAbstractButton;
class QPushButton;

// How the background picture meets the widget: stretched to its width and
// height (the pages), or cropped to cover it (behind a film's backdrop).
enum class BackgroundFit { stretch, cover };

// Paints the background picture over the whole widget, under its children.
void paintPosterBackground(QWidget *widget, BackgroundFit fit = BackgroundFit::stretch);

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
