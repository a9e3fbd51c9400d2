#pragma once

#include <functional>

class QAbstractButton;
class QWidget;

// The keyboard of forms, dialogs and the sheets over a page.

// Gives the focus to the first text field of `form` in the tab order; without
// one, to its default button, else to its first widget that takes the focus;
// a form not shown yet gets it when it shows.
void focusFirstField(QWidget *form);

// Tab and Shift+Tab inside `form`: moves the focus to the next (or, with
// `next` false, the previous) widget of `form` that takes it, from the last
// to the first and back, as a modal dialog's focus chain does.
void moveFocusWithin(QWidget *form, bool next);

// Return and Enter in `form` press `submit`, when it can be pressed; with a
// button of the form focused, they press that button instead (a box that
// ticks excepted).
void submitOnReturn(QWidget *form, QAbstractButton *submit);

// Calls `paint` with whether `field` has the keyboard focus, at every change:
// how a field's frame shows its focus ring.
void watchFocus(QWidget *field, std::function<void(bool focused)> paint);

// Escape and Alt+Left, the window's back keys, run `close` while the focus is
// inside `overlay` (a sheet or a list over a page): they close the overlay
// alone, before the window's back action or the page sees them, and the next
// press goes back as before.
void closeOnBackKeys(QWidget *overlay, std::function<void()> close);
