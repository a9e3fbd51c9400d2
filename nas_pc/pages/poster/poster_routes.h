#pragma once

// The poster wall's routes below the home page's, and the arguments its film
// pages are opened with.
#include "nas_core/observable/observable_list.h"
#include "nas_sdk/struct/movie_wall.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace PosterRoutes {

inline const QString home = QStringLiteral("/home/posterPage");
inline const QString addScrape = home + QStringLiteral("/addScrape");
inline const QString scrapeHelp = home + QStringLiteral("/scrapeHelp");
inline const QString posterLanguage = home + QStringLiteral("/posterLanguage");
inline const QString tagListPage = home + QStringLiteral("/tagListPage");
inline const QString posterAll = home + QStringLiteral("/posterAll");
inline const QString filmDetail = home + QStringLiteral("/filmDetail");
inline const QString contentPage = home + QStringLiteral("/contentPage");
inline const QString metaPage = home + QStringLiteral("/metaPage");
inline const QString packListPage = home + QStringLiteral("/packListPage");

} // namespace PosterRoutes

// The arguments of the film detail page ({"data", "index", "status",
// "allList"}); the content, media information and episode pages read only data.
struct FilmRouteArgs
{
    SdkFilmsDetailList data;
    int index = 0;
    FilmStatus status = FilmStatus::recent;
    // The opener's whole list, when it has one of its own; the page keeps its
    // film's record there up to date.
    ObservableList<SdkFilmsDetailList> *allList = nullptr;
};
Q_DECLARE_METATYPE(FilmRouteArgs)

// The film arguments of a route; none for arguments of another kind.
std::optional<FilmRouteArgs> filmRouteArgs(const QVariant &arguments);
