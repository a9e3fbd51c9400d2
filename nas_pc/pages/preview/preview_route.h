#pragma once

// The viewer as a route over the current page, and its installation as the
// file lists' previewer.
#include "nas_pc/pages/preview/player_item.h"

#include <QMetaType>

#include <vector>

struct RouteSettings;
class QWidget;

struct PreviewArguments
{
    std::vector<PlayerItem> items;
    int index = 0;
    bool fromFileList = false;
};
Q_DECLARE_METATYPE(PreviewArguments)

inline constexpr const char *kPreviewRoute = "/home/preview";

// Pushes the viewer over the current page of the application window.
void openPreview(std::vector<PlayerItem> items, int index, bool fromFileList);
// The page of the route; arguments that are no PreviewArguments give an empty viewer.
QWidget *newPreviewPage(const RouteSettings &settings);
// Pictures and videos opened from the file lists open the viewer.
void installPreviewer();
