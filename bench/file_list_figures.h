#pragma once

// Prints "file_list entries=N first_page_ms=N scroll_max_frame_ms=N sort_ms=N"
// for a folder of decoded entries shown in the file page's list view.
void reportFileListFigures(int argc, char **argv, int entries);
