#pragma once

// Prints "photo_timeline photos=N ready_ms=N scroll_max_frame_ms=N rss_mib=N"
// for an album reply of `photos` entries decoded, grouped and laid out in the
// photo page's timeline, then scrolled whole while the fake device on
// loopback serves the thumbnails of the tiles in view.
int reportPhotoTimelineFigures(int argc, char **argv, int photos);
