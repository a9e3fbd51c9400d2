#pragma once

// Registers the pictures of the cloud-drive pages (once).
void loadCloudImages();
