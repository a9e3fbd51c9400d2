#pragma once

// The video player's engine on the fake device's 1080p video over loopback:
// from load to the first drawn frame, a seek within the cache, and an
// audio-track switch. Prints "video first_frame_ms=N seek_ms=N track_switch_ms=N".
int reportVideoFigures(int argc, char **argv);
