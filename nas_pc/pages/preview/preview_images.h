#pragma once

// Makes the images of the picture viewer available as assets of the kit
// ("assets/images/preview/..."); safe to call more than once.
void loadPreviewImages();
