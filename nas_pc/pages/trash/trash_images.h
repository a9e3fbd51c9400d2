#pragma once

// Makes the images of the recycle bin page available as assets of the kit
// ("assets/images/..."); safe to call more than once.
void loadTrashImages();
