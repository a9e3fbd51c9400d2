#pragma once

// The application window's loading overlay, for controllers that show it
// around a request and close it whatever the outcome.
#include "nas_core/dialog/dialog_host.h"

inline void showLoadingOverlay(const QString &text = {})
{
    if (DialogHost *host = DialogHost::instance())
        host->showLoading(text);
}

// Closes the overlay only: a plain dismissal would close a dialog when no overlay shows.
inline void closeLoadingOverlay()
{
    if (DialogHost *host = DialogHost::instance(); host && host->isLoading())
        host->dismiss();
}
