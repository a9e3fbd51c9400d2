#pragma once

// The header of the poster-wall home page: add content, refresh, tips and,
// for the device owner, the scrape language. Refresh asks the device to check
// its sources, waits 15 s and reloads the sources and every row; its
// "refreshing" box stays while sources still scan.
#include "nas_core/observable/observable.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <chrono>

class PosterWallSdk;
class QToolButton;
class Spinner;

class PosterHeaderWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kRefreshSettle{15};
    static inline const QString kRefreshTag = QStringLiteral("refreshMovie");

    PosterHeaderWidget(PosterWallSdk &sdk, bool isAdmin, QWidget *parent = nullptr);

    // The refresh button's press: the reload, and the box shown at once.
    void pressRefresh();
    QCoro::Task<> refresh();

    Observable<bool> isRefreshing{false};
    QToolButton *refreshButton() const { return m_refresh; }
    QToolButton *languageButton() const { return m_language; }

signals:
    void openRoute(const QString &route);

private:
    void dismissBox();
    static QCoro::Task<> reloadAll(QPointer<PosterWallSdk> sdk);

    PosterWallSdk &m_sdk;
    QToolButton *m_refresh;
    QToolButton *m_language;
    Spinner *m_spinner;
};
