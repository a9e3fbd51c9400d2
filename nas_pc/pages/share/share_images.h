#pragma once

// Makes the images of the shares page available as assets of the kit
// ("assets/images/..."); safe to call more than once.
void loadShareImages();
