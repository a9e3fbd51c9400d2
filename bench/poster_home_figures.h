#pragma once

// Prints "poster_home films=N ready_ms=N scroll_max_frame_ms=N" for the
// poster wall's home rows filled from replies of N films, their posters
// already in the image cache's disk level.
int reportPosterHomeFigures(int argc, char **argv, int films);
