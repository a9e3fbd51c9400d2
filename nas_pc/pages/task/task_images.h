#pragma once

// Makes the images of the transfer page available as assets of the kit
// ("assets/images/task/..."); safe to call more than once.
void loadTaskImages();
