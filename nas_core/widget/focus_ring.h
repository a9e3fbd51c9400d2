#pragma once

class QWidget;

// Shows which button or field of `form` (a dialog's content) has the
// keyboard's focus, the one Return acts on: a ring in the accent colour a
// little outside it. The ring shows once the focus moves by the keyboard (Tab,
// Shift+Tab, a mnemonic) and until a click in the form, so that a clicked
// button does not look chosen; the focus the form opens with is not marked.
void markKeyboardFocus(QWidget *form);
