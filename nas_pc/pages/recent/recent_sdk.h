#pragma once

// The browsing history's controller and list: the entries 30 a page, the
// entries the user ticked, kept by their history ids so that a reload that
// brings new entries on top keeps the same entries ticked, and the removal
// of ticked entries or of the whole history.
#include "nas_core/notification/eventbus.h"
#include "nas_core/observable/observable.h"
#include "nas_core/state/paged_list.h"
#include "nas_sdk/struct/misc.h"

#include <QList>
#include <QObject>

#include <vector>

class RecentViewModel : public PagedList<SdkRecentHistoryItem>
{
public:
    static constexpr int kPageSize = 30;

    RecentViewModel();
};

class RecentSdk : public QObject
{
    Q_OBJECT

public:
    // Reloads `model` when the viewer or the player added to the history.
    explicit RecentSdk(RecentViewModel &model, QObject *parent = nullptr);

    bool isTicked(qint64 historyId) const { return historyIds.value().contains(historyId); }
    void setTicked(qint64 historyId, bool ticked);

    // After the confirmation, removes the ticked entries; with none ticked a
    // toast asks for one and nothing is sent.
    QCoro::Task<> clearTicked();
    // After the confirmation, clears the whole history; on an empty list a
    // toast says there is nothing and nothing is sent.
    QCoro::Task<> clearAll();

    // The ticked entries' ids in the order they were ticked.
    Observable<QList<qint64>> historyIds;

private:
    RecentViewModel &m_model;
    std::vector<EventSubscription> m_subscriptions;
};

// Whether a history picture is loaded whole ("gif" or "webp" anywhere in its
// path, any case: animated pictures) rather than as the large thumbnail.
bool recentPictureIsWhole(const QString &path);
QString recentImageUrl(const QString &path, const QString &uname);
