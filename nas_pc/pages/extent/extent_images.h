#pragma once

// Registers the pictures of the browser-extension pages (once).
void loadExtentImages();
