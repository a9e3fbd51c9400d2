#pragma once

#include <QVariant>

class QWidget;

// Hands one value down to the widgets below `provider` (a page's nested
// navigation stack number, for example).
namespace InheritedProvider {

void provide(QWidget *provider, const QVariant &value);
// The value of the nearest provider at or above `widget`; invalid when none.
QVariant of(const QWidget *widget);

} // namespace InheritedProvider
