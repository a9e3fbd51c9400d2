/*
 * Builds film, image, tag, stream and scrape models from JSON lists, and reads ratings and image
 * addresses through shared helpers. The list builders take their JSON by value and move its
 * elements into the models, so a stored list passed by reference is copied first.
 */
#include "nas_sdk/struct/movie_wall.h"

#include "nas_sdk/struct/enum_text.h"
#include "nas_sdk/struct/model_readers.h"

double SdkFilmFilesItem::vote_average() const
{
    return realOrZero(*this, "vote_average");
}

QList<SdkFilmFilesItem> SdkFilmFilesItem::getFileList(Json json)
{
    // Keeps positions: a list of one object and the number 3 gives two entries, the second with
    // fileId() -1.
    return everyElementList<SdkFilmFilesItem>(std::move(json));
}

QString SdkFilmDetailImages::oriUrl() const
{
    return webUrlOrEmpty(getString("oriUrl"));
}

QList<SdkFilmDetailImages> SdkFilmDetailImages::getImages(Json json)
{
    return objectList<SdkFilmDetailImages>(std::move(json));
}

QList<SdkFilmDetailTags> SdkFilmDetailTags::getTags(Json json)
{
    return objectList<SdkFilmDetailTags>(std::move(json));
}

double SdkFilmsDetailList::vote_average() const
{
    return realOrZero(*this, "vote_average");
}

QString SdkFilmsDetailList::oriUrl() const
{
    return webUrlOrEmpty(getString("ori_url"));
}

QList<SdkFilmsDetailList> SdkFilmsDetailList::getFilmsDetailList(Json json)
{
    return objectList<SdkFilmsDetailList>(std::move(json));
}

QList<SdkContentTagListData> SdkContentTagListData::getTagList(Json json)
{
    return objectList<SdkContentTagListData>(std::move(json));
}

QList<SdkMetaSteamsItem> SdkMetaSteamsItem::getStreams(Json json)
{
    return objectList<SdkMetaSteamsItem>(std::move(json));
}

QList<SdkScrapeListData> SdkScrapeListData::getScrapeListList(Json json)
{
    return objectList<SdkScrapeListData>(std::move(json));
}

QString FilmStatus::toString() const
{
    // The texts follow the enum's order: recent is 1, and so is its index here.
    return enumTextForm("FilmStatus",
                        std::array{"watching", "recent", "favorite", "recommend", "related", "allFilm"}, m_value);
}
