#pragma once

// Gives the shell's dialog utility the file browser's own views of the folder
// chooser and of the operation progress and extraction dialogs.
void installFileDialogViews();
