#pragma once

// Makes the images of the settings pages available as assets of the kit
// ("assets/images/..."); safe to call more than once.
void loadSettingImages();
