#pragma once

// Makes the images of the device manager available as assets of the kit
// ("assets/images/..."); safe to call more than once.
void loadDeviceImages();
