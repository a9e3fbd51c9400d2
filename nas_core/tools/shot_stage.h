#pragma once

// A window at the first shot size that one page fills edge to edge, under a
// dialog host, for a screenshot program to put its pages on.
#include <QWidget>

class DialogHost;
class QVBoxLayout;

struct ShotStage
{
    ShotStage();
    // With `page` shown on it.
    explicit ShotStage(QWidget *page);

    // Adds `page` to the window and shows the window.
    void show(QWidget *page);
    // Puts `page` in place of the one shown and lets it settle for `ms`.
    void showPage(QWidget *page, int ms = 900);

    QWidget window;
    QVBoxLayout *const layout;
    DialogHost *const host;
};
