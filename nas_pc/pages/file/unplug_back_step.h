#pragma once

// What a USB drive's removal closes over a file page, so that nothing keeps
// showing the drive: the newest open dialog, else the viewers and players
// pushed over the page. A main page, one that holds a file page of its own,
// and a page that shows no file (the settings) are never closed.
class QWidget;

// Taken for the file page that holds `rootView` (its root folder's view),
// and only while that page's main page is the highest one on the stack: one
// removal takes one step however many main pages are open.
void closeWhatShowsTheDrive(const QWidget &rootView);
