#pragma once

// The selection bars of the file header: what applies to the selected rows
// of a folder. USB folders offer download, copy and details; capture
// folders delete and details; the others download, move and the more menu.
#include "nas_pc/pages/file/file_operation_options.h"

#include <QWidget>

class FileState;
class QLayout;

// The bar for the folder's selection (FunctionWidget).
QWidget *newFunctionWidget(FileState &state);

// The buttons of a bar keep their whole labels when the window is narrow.
void keepWholeLabels(QLayout *row);

// What the operations are given under select-all: the folder and the
// names the user unticked.
SelectAllScope selectionScope(const FileState &state);

// The actions of the bars, on the folder's selection; each does nothing
// without a selection.
namespace FileBarActions {
void download(FileState &state);
void move(FileState &state);
void copy(FileState &state);
void remove(FileState &state);
void details(FileState &state);
} // namespace FileBarActions
