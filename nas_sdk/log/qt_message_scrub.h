#pragma once

// Qt's own warnings may quote an address with its session key (a link the
// desktop could not open, a reply that failed): from now on every Qt message
// goes through the log's scrubbing before it reaches the console or the
// handler that was there before.
void scrubQtMessages();
