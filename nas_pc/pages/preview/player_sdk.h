#pragma once

// The controller every view of the picture viewer and of the video player
// finds in the locator: the list on screen, the item shown, the paging of the
// viewer, the poster-wall play list, the picture's rotation and the pictures
// viewed so far. It keeps the list in step with file changes made elsewhere.
#include "nas_core/notification/eventbus.h"
#include "nas_core/observable/observable.h"
#include "nas_core/observable/observable_list.h"
#include "nas_core/utils/file_action.h"
#include "nas_core/widget/shown_device_files.h"
#include "nas_pc/pages/preview/player_item.h"
#include "nas_pc/pages/preview/player_page_controller.h"

#include <QObject>
#include <QSize>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class Locator;

class PlayerSdk : public QObject
{
    Q_OBJECT

public:
    explicit PlayerSdk(QObject *parent = nullptr);
    ~PlayerSdk() override;

    // The registered one, registering a new one when there is none.
    static PlayerSdk &put(Locator &locator);

    // Starts a new list at `index`; poster mode holds films and moves by tempPlayerPosterIndex.
    void initPlayer(int index, std::vector<PlayerItem> list, bool isPlayPoster = false);

    // Poster mode: the film at tempPlayerPosterIndex; otherwise the item at the
    // viewer's page (0 while no view reports one). None when out of range.
    std::optional<PlayerItem> currentItem() const;
    // The device file of the current item; none for a film.
    QList<ShownDeviceFile> currentDeviceFile() const;
    QString currentTitle() const;
    void setCurrentTitle(const QString &title) { titleOverride.set(title); }
    // The item's title; an episode of a series adds its number to the series' title.
    static QString itemTitle(const PlayerItem &item);
    // A chat-robot file's name: its path's last segment cut before the last ".".
    static QString getRobotTitle(const QString &path);

    // The items that play as video, in list order.
    std::vector<PlayerItem> videoItems() const;
    // One video forward or back from the current item; the viewer follows.
    // Callers check isPlayerLast / isPlayerFirst first.
    std::optional<PlayerItem> nextItem();
    std::optional<PlayerItem> prevItem();
    bool isPlayerFirst() const;
    bool isPlayerLast() const;

    // Runs one of the viewer's actions on the item at previewIndex.
    QCoro::Task<> doFileAction(FileActionType type);
    // Deletes a chat-robot message on the device and from the list.
    QCoro::Task<> handleWxRemove(PlayerItem item);

    // Takes the viewer's page as the current index and puts the view back in range.
    void updatePageIndex();
    // Removes the item at `index` and keeps the indexes in range; an emptied
    // list asks the viewer to close.
    void removeItemAt(int index);

    // Index of the first item at `path`, or -1.
    int indexOfPath(const QString &path) const;

    Observable<int> previewIndex{0};
    ObservableList<PlayerItem> items;
    Observable<int> currentIndex{0};
    Observable<std::shared_ptr<PlayerPageController>> pageController{std::make_shared<PlayerPageController>()};
    bool isPlayPoster = false;
    int tempPlayerPosterIndex = 0;
    Observable<QString> renamedTitle;
    std::vector<PlayerItem> viewedItems;
    Observable<QString> titleOverride;
    Observable<double> rotation{0.0};
    // The pixel size of the picture on show once the viewer decoded its
    // full-size file, invalid otherwise: details show it for a record without one.
    QSize shownResolution;

signals:
    // The list ran empty: the viewer closes.
    void closeRequested();

private:
    void onInit();
    void onClose();
    void onFileEvent(const BusEvent &event);
    int videoPosition(const std::vector<PlayerItem> &videos, const std::optional<PlayerItem> &item) const;
    // The film at tempPlayerPosterIndex, whose title the player then shows.
    std::optional<PlayerItem> posterFilm(const std::vector<PlayerItem> &videos);
    std::optional<PlayerItem> jumpToVideo(const std::vector<PlayerItem> &videos, int position);

    std::vector<EventSubscription> m_subscriptions;
};
