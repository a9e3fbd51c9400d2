#pragma once

// The four faces of a page's list: a spinner while the first page loads,
// the error with a retry when it failed, a centred picture over one line
// (or the line alone) when it is empty, and the list itself.
#include "nas_core/observable/observable_signals.h"
#include "nas_core/refresh/refresh_controller.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>

class LoadAssetImage;
class QPushButton;
class RefreshList;
class QStackedLayout;

class ListStates : public QWidget
{
    Q_OBJECT

public:
    enum class State { loading, error, empty, content };

    struct Empty
    {
        // None: the line alone.
        QString picture;
        QSize pictureSize;
        std::function<QString()> text;
        // The line is centred in a box this high at the top of the list; 0: in the whole list.
        int boxHeight = 0;
    };

    ListStates(QWidget *content, Empty empty, std::function<void()> retry, QWidget *parent = nullptr);
    // A refresh list stays under its empty face, to be pulled and to take F5.
    ListStates(RefreshList *list, Empty empty, std::function<void()> retry, QWidget *parent = nullptr);
    // As above, for a refresh list that `content` shows among other views.
    ListStates(QWidget *content, RefreshList *list, Empty empty, std::function<void()> retry,
               QWidget *parent = nullptr);

    // The face of a list: the spinner until its first refresh ended or while
    // an empty list refreshes, the error when an empty list failed to load.
    static State stateOf(bool loaded, bool refreshing, bool empty, bool failed);

    // Puts `page` (taken) in place of the picture and line of the empty face
    // of a list that does not stay under it.
    void setEmptyPage(QWidget *page);
    // Puts `page` (taken) in place of the picture and line and hands it to
    // `layOver`, which lays it over a list that stays under it.
    void setEmptyPageOver(QWidget *page, const std::function<void(QWidget *)> &layOver);
    void setState(State state);
    State state() const { return m_state; }
    // The line of the empty face; none once setEmptyPage replaced it.
    QLabel *emptyText() const { return m_emptyText; }
    QPushButton *retryButton() const { return m_retry; }

private:
    void layEmptyFaceOver(const std::function<void(QWidget *)> &layOver);

    QStackedLayout *m_stack;
    QWidget *m_pages[4];
    QPointer<QLabel> m_emptyText;
    QPushButton *m_retry;
    State m_state = State::loading;
    bool m_emptyOverList = false;
};

// Keeps `states` on the face of `list` as it loads.
template<class List>
void followPagedList(ListStates *states, const List &list)
{
    const auto apply = [states, &list] {
        states->setState(ListStates::stateOf(list.loaded.value(), list.refresh.isRefreshing(), list.data.isEmpty(),
                                             list.lastFailed.value()));
    };
    QObject::connect(&list.data, &ObservableSignals::changed, states, apply);
    QObject::connect(&list.loaded, &ObservableSignals::changed, states, apply);
    QObject::connect(&list.refresh, &RefreshController::refreshingChanged, states, apply);
    apply();
}
