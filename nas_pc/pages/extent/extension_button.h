#pragma once

#include <QString>

#include <functional>

class QPushButton;

// A button of the extension offers: the picture "download/icon_m3u8_btn_bg"
// as its face, with a 32 × 32 icon and an accent-blue 12 px label centred on it.
QPushButton *newExtensionButton(const QString &name, const QString &icon, std::function<QString()> label,
                                std::function<void()> onTap, int width, int height);
