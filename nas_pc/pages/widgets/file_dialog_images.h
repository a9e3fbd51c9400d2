#pragma once

// Makes the images of the file dialogs available as assets of the kit
// ("assets/images/..."); safe to call more than once.
void loadFileDialogImages();
