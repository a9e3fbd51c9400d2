#pragma once

// The playlist over the music page: one row per entry, the current one green
// with the level bars while music plays; a tap plays that entry and closes the list,
// Esc or Alt+Left closes the list alone.
#include <QWidget>

class MusicPlayManager;
class QVBoxLayout;

// One entry of the playlist.
class MusicItemWidget : public QWidget
{
    Q_OBJECT

public:
    MusicItemWidget(MusicPlayManager &manager, int position, QWidget *parent = nullptr);

    bool isCurrent() const { return m_current; }

signals:
    void chosen();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    MusicPlayManager &m_manager;
    int m_position;
    bool m_current = false;
};

class MusicListPage : public QWidget
{
    Q_OBJECT

public:
    // Covers `parent` until closed.
    MusicListPage(MusicPlayManager &manager, QWidget *parent);

    QList<MusicItemWidget *> items() const;
    // Closes the list.
    void dismiss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();

    MusicPlayManager &m_manager;
    QVBoxLayout *m_rows;
};
