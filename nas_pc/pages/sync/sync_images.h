#pragma once

// Registers the sync page's pictures with the asset loader (once).
void loadSyncImages();
