#pragma once

class QWidget;

// Shows which button or field of `form` (a dialog's content) has the
// keyboard's focus, the one Return acts on: a ring in the accent colour a
// little outside it. The ring shows while the focus moves by the keyboard
// (Tab, Shift+Tab, a mnemonic, or the form opening on its first field or
// default button); a click hides it, so that a clicked button does not look
// chosen.
void markKeyboardFocus(QWidget *form);
