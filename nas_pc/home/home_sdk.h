#pragma once

// The main page's controller in the locator.
class HomeSdk
{
public:
    // The side-menu entry last tapped or shown; the file page takes dropped
    // files only while it is 2.
    int index = 2;
};
