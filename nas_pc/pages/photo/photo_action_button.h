#pragma once

// The blue rounded buttons of the photo page's selection row: an icon, a
// label and, for menus, a down arrow, 40 pixels high.
#include <QPushButton>

#include <functional>

class QLabel;

class PhotoActionButton : public QPushButton
{
    Q_OBJECT

public:
    // `icon` may be empty; `text` is read again on a language change.
    PhotoActionButton(const QString &name, const QString &icon, std::function<QString()> text, int width,
                      bool arrow = false, QWidget *parent = nullptr);
};
