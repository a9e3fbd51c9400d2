#pragma once

// Makes the pictures of the sign-in pages available as assets of the kit
// ("assets/images/login/..."); safe to call more than once.
void loadLoginImages();
