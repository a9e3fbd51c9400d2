#pragma once

// The viewer as a route over the current page, and its installation as the
// file lists' previewer.
#include "nas_pc/pages/file/file_row_open.h"
#include "nas_pc/pages/preview/player_item.h"

#include <QMetaType>

#include <vector>

struct RouteSettings;
class QWidget;

struct PreviewArguments
{
    std::vector<PlayerItem> items;
    int index = 0;
    PreviewFrom from = PreviewFrom::list;
};
Q_DECLARE_METATYPE(PreviewArguments)

inline constexpr const char *kPreviewRoute = "/home/preview";

// Pushes the viewer over the current page of the application window.
void openPreview(std::vector<PlayerItem> items, int index, PreviewFrom from);
// The page of the route; arguments that are no PreviewArguments give an empty viewer.
QWidget *newPreviewPage(const RouteSettings &settings);
// Pictures and videos opened from the lists of device entries open the viewer.
void installPreviewer();
