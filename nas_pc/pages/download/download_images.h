#pragma once

// Registers the pictures of the download centre (once).
void loadDownloadImages();
