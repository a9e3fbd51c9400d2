#pragma once

#include "nas_core/utils/file_action.h"

#include <QFrame>

#include <functional>
#include <vector>

// The small menu card listing file actions with icon and title; a tap on a
// row calls `onTap` (the card does not close itself).
class CommonFileActionWidget : public QFrame
{
    Q_OBJECT

public:
    CommonFileActionWidget(std::vector<FileAction> actions, std::function<void(const FileAction &)> onTap, int width,
                           QWidget *parent = nullptr);
};
