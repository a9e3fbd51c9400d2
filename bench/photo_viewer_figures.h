#pragma once

// Prints "photo_viewer megapixels=20 open_ms=N full_size_ms=N": a 20-megapixel
// JPEG on the fake device opened in the picture viewer, to its first painted
// frame (the device's large thumbnail), and to the full-size file painted
// after the full-size action, both with a cold image cache.
int reportPhotoViewerFigures(int argc, char **argv);
