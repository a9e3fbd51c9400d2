#pragma once

// The transfer page's running tab with many running jobs whose progress the
// store merges every second: the longest frame and the list's reloads per second.
// Runs in the calling process; give it a HOME of its own (its task store lives there).
int reportTransferListFigures(int argc, char **argv, int jobs);
