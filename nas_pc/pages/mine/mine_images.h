#pragma once

// Makes the images of the account pages, and the settings images they share,
// available as assets of the kit ("assets/images/..."); safe to call more than once.
void loadMineImages();
