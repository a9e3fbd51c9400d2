#pragma once

// Makes the images of the photo page available as assets of the kit
// ("assets/images/..."); safe to call more than once.
void loadPhotoImages();
