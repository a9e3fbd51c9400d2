#pragma once

#include <QString>

#include <functional>

class QToolButton;
class QWidget;

// An image button of the download centre's toolbars, with its tooltip (read
// again at each language switch) shown above it.
QToolButton *newDownloadToolButton(QWidget *parent, const QString &name, const QString &image, int size,
                                   std::function<QString()> tooltip, std::function<void()> onTap);
