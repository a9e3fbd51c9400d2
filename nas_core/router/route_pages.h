#pragma once

#include <QString>

class QWidget;

// The page of a name that is not in the table.
QWidget *newUnknownRoutePage();

// The stand-in of a page that is not built yet: its title, centred.
QWidget *newPlaceholderPage(const QString &title);
