#pragma once

// The full-window viewer of a list of pictures and videos: one item at a
// time with its title, previous and next, the bar of actions by the kind of
// the list, zoom, rotation and live photos. It reports the pictures it
// showed to the device history when it closes.
#include "nas_core/utils/file_action.h"
#include "nas_core/widget/shown_device_files.h"
#include "nas_pc/pages/file/file_row_open.h"
#include "nas_pc/pages/preview/player_item.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class LivpSdk;
class Locator;
class PlayerSdk;
class PreviewBottomActionBarWidget;
class PreviewPictureView;
class QLabel;
class QPushButton;
class ViewerTopScrim;

// Opens the video player on the viewer's current item; `start` is the
// position a history entry asks for. Set by the video player's package.
using PreviewVideoOpener = std::function<void(PlayerSdk &player, qint64 start)>;
void setPreviewVideoOpener(PreviewVideoOpener opener);

class PreviewPage : public QWidget, public ShownDeviceFiles
{
    Q_OBJECT

public:
    // The controllers are registered in `locator` (an existing one is used);
    // `from` says what the actions offer.
    PreviewPage(std::vector<PlayerItem> items, int index, PreviewFrom from, Locator &locator, QWidget *parent = nullptr);
    ~PreviewPage() override;

    PlayerSdk &player() const { return m_player; }
    PreviewPictureView *currentView() const;
    PreviewBottomActionBarWidget *bottomBar() const { return m_bar; }
    QString shownTitle() const;
    bool origin() const { return m_origin; }
    QList<ShownDeviceFile> shownDeviceFiles() const override;

    QString getTitle();
    std::vector<FileAction> getActions() const;
    bool isShowRemove() const;
    bool isVideo() const;

    void showNext();
    void showPrevious();
    void onAction(const FileAction &action);
    // Closes the viewer: the route when it is one, else the widget.
    void closeViewer();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showPage(int index);
    void step(int delta);
    void refreshChrome();
    void layoutChildren();
    bool showBtn(const PlayerItem &item) const;
    void addPicHistory();

    PlayerSdk &m_player;
    LivpSdk &m_livp;
    bool m_fromFileList;
    // Device entries shown as history entries are.
    bool m_isShared;
    bool m_isOwn = true;
    bool m_origin = false;
    bool m_closing = false;
    QString m_title;
    QPointer<PreviewPictureView> m_view;
    ViewerTopScrim *m_scrim;
    QLabel *m_titleLabel;
    QPushButton *m_close;
    QPushButton *m_previous;
    QPushButton *m_next;
    PreviewBottomActionBarWidget *m_bar;
};
