#pragma once

// The one controller behind every poster-wall page: the home rows, the
// genre and quality tags, the related films and episodes of a film, the
// media information of a film file, and the scrape sources, polled every 5 s
// while the device still waits for or scans one of them. It holds results
// in observable lists and never shows anything itself; failures are logged.
#include "nas_core/observable/observable.h"
#include "nas_core/observable/observable_list.h"
#include "nas_sdk/api/movie_wall.h"

#include <QObject>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <vector>

class Locator;
class PlayerSdk;
class StrategyModel;
class UserRepository;

class PosterWallSdk : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kScrapePollInterval{5};

    explicit PosterWallSdk(QObject *parent = nullptr);
    ~PosterWallSdk() override;

    // Registers a new controller unless one is registered; the one in use.
    static PosterWallSdk &put(Locator &locator);

    // The home rows: a film list query, then one details query.
    // Throws poster::UnreadableTime when two files of one series cannot be compared.
    QCoro::Task<> getWatchingRecordList();
    QCoro::Task<> getRecentAddFileList();
    QCoro::Task<> getUnknownFilmList();
    QCoro::Task<> getFavoriteFilmList();
    QCoro::Task<> getRecommendFilmList();
    QCoro::Task<> getContentTagList();

    // Related films of a film on show.
    QCoro::Task<> getVideoClipsRandomList(qint64 fileId);
    QCoro::Task<> getVideoClipsFilmList(QString tag, qint64 fileId);
    QCoro::Task<> getFilmMetaData(QString path);
    // False when the episodes did not load: the lists still hold another series'.
    QCoro::Task<bool> getPackInfoList(qint64 packId, QString oriUrl);

    static std::vector<SdkFilmsDetailList> getFilms(std::vector<SdkFilmsDetailList> films);
    QString getPosterUrl(const SdkFilmsDetailList &film) const;
    QString getImageUrl(const QString &file, const QString &oriUrl) const;
    static QString getMarkImage(const QString &ultraTag);

    QCoro::Task<> getScrapeList();
    void startLoopScrape();
    QCoro::Task<> loopScrapeList();
    void stopLoopScrape();
    bool isPolling() const { return scrapeTimer != nullptr; }

    UserRepository *userRepository = nullptr;
    // The player the film pages start films with, registered beside this one.
    PlayerSdk *playerSdk = nullptr;
    StrategyModel *strategyModel = nullptr;

    QString currentPath = QStringLiteral("/");
    int focusIndex = 0;
    ObservableList<SdkFilmsDetailList> allList;
    ObservableList<SdkScrapeListData> scrapeList;
    std::vector<SdkScrapeListData> scrapingList;
    std::unique_ptr<QObject> scrapeTimer;
    ObservableList<SdkContentTagListData> contentTagList;
    ObservableList<SdkContentTagListData> imageQualityList;
    Observable<bool> isLoading{false};
    ObservableList<SdkFilmsDetailList> unknownFilmList;
    ObservableList<SdkFilmsDetailList> recentAddFilmList;
    ObservableList<SdkFilmsDetailList> watchingRecordList;
    std::vector<SdkFilmFilesItem> watchingRecordFiles;
    ObservableList<SdkFilmsDetailList> favoriteList;
    ObservableList<SdkFilmsDetailList> recommendList;
    ObservableList<SdkFilmsDetailList> videoClips;
    ObservableList<SdkFilmsDetailList> packInfoList;
    std::vector<SdkFilmsDetailList> packFilmList;
    Observable<SdkMetaFormat> metaFormat;
    ObservableList<SdkMetaSteamsItem> videoStreams;
    ObservableList<SdkMetaSteamsItem> audioStreams;
    QStringList metaTags;
    Observable<bool> isMetaLoading{true};
    Observable<bool> isMetaError{false};

private:
    // A home row: the first page of a film list query, then the details of its files.
    struct RowQuery
    {
        QString name; // for the log
        qint64 size = 0;
        FilmListFilter filter;
        ObservableList<SdkFilmsDetailList> *row = nullptr;
        bool marked = false;      // with quality marks
        bool newestFirst = false; // files sorted by their update time, newest first
        bool endsLoading = false; // clears `isLoading` when done, whatever came
    };
    QCoro::Task<> loadRow(RowQuery query);
    // The details of `ids` in the reply's order; nothing when the query failed.
    QCoro::Task<std::optional<std::vector<SdkFilmsDetailList>>> detailsOf(QList<qint64> ids, QString row);
    // The files of the first page of a film list query; nothing when it failed.
    QCoro::Task<std::optional<QList<SdkFilmFilesItem>>> filesOf(qint64 size, FilmListFilter filter, QString row);
    // The details of `files` into `row` (marked with their quality when
    // asked), the row emptied when there are none.
    QCoro::Task<> fillRow(QList<qint64> ids, ObservableList<SdkFilmsDetailList> *row, bool marked, QString name);
    // The best rated films of a related-films query, without `fileId`, into
    // `videoClips`; when there are none, the recommended films if asked.
    QCoro::Task<> loadVideoClips(FilmListFilter filter, qint64 fileId, bool recommendedWhenNone);
    // The sources the user may see into `scrapeList`; false when the query
    // failed (logged as `what`) or this controller has gone meanwhile.
    QCoro::Task<bool> refreshScrapeList(QString what);
};
