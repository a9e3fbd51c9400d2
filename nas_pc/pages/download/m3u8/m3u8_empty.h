#pragma once

class QWidget;

// The empty view of both m3u8 lists: what the browser extension does, and
// its Chrome (install help) and Edge (store page) buttons.
QWidget *newM3u8Empty();
