#pragma once

// Makes the poster wall's images available as assets of the kit
// ("assets/images/poster/..."); safe to call more than once.
void loadPosterImages();
