#pragma once

// Makes the chat-robot page's images (and the file browser's it shows)
// available as assets of the kit; safe to call more than once.
void loadWxRobotImages();
