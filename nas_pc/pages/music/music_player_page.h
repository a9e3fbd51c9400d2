#pragma once

// The full music page ("/home/musicPlayer"): the turning disc, the title, the
// seek bar with the times and the controls. Opened from a list it plays that
// list from the chosen entry; opened without arguments (from the mini view)
// it shows the playback in progress.
#include "nas_core/widget/shown_device_files.h"

#include <QVariant>
#include <QWidget>

class MusicPlayManager;
class MusicDisc;
class QToolButton;
class QWidget;

class MusicPlayerPage : public QWidget, public ShownDeviceFiles
{
    Q_OBJECT

public:
    // `arguments`: a map with "list" (the device items) and "index".
    MusicPlayerPage(MusicPlayManager &manager, const QVariant &arguments, QWidget *parent = nullptr);
    // Leaving the page but by the close button (Esc, the mouse's back button,
    // a route closed by something else) minimises it: the mini view shows
    // the music that plays on.
    ~MusicPlayerPage() override;

    MusicDisc *disc() const { return m_disc; }

    // The controls, in the order they are laid out.
    QToolButton *minimiseButton() const { return m_minimise; }
    QToolButton *closeButton() const { return m_close; }
    QToolButton *playButton() const { return m_play; }

    // Shows the playlist over the page.
    void showPlaylist();
    // The list it was opened with, which it plays round; none from the mini view.
    QList<ShownDeviceFile> shownDeviceFiles() const override { return m_files; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void init(const QVariant &arguments);
    QToolButton *imageButton(const QString &image, int side);
    void leave();

    MusicPlayManager &m_manager;
    MusicDisc *m_disc = nullptr;
    QToolButton *m_minimise = nullptr;
    QToolButton *m_close = nullptr;
    QToolButton *m_play = nullptr;
    QList<ShownDeviceFile> m_files;
};
