#pragma once

// Makes the music pages' images available (they live in this static library).
void loadMusicImages();
