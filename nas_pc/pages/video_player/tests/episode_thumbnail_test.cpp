// The pictures of the player's episode list: which source each kind of row
// asks, with keys free of the session, and the panel's rows showing them
// over the fake device, the default icon where none can be had.
#include "file_test_support.h"
#include "nas_pc/pages/video_player/episode_thumbnail.h"
#include "nas_sdk/struct/string_extension.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

struct EpisodeSourceCase
{
    const char *name;
    Json film; // a poster-wall record; none: the device file /V/a.mp4 of U1000
    const char *key; // empty: no source
};

class EpisodeSourceTest : public ::testing::TestWithParam<EpisodeSourceCase>
{
protected:
    FileBrowserEnvironment env;
};

TEST_P(EpisodeSourceTest, AsksTheFirstPictureTheRowHas)
{
    const EpisodeSourceCase &c = GetParam();
    Json film = c.film;
    // The series poster the poster wall writes into its episodes: a device address with the session.
    if (film.is_object() && film.value("ori_url", "") == "series")
        film["ori_url"] = Thumbnail::movieWallPosterUrl(u"/.moviewall/poster/3.jpg"_s).toStdString();
    const PlayerItem item = film.is_null()
        ? PlayerItem(SdkFileItem(Json{{"absolute_path", "/V/a.mp4"}, {"file_type", "VIDEO"}, {"uname", "U1000"}}))
        : PlayerItem(SdkFilmsDetailList(film));
    const std::optional<ImageRequest> source = episodeThumbnailSource(item, QSize(60, 60));
    ASSERT_EQ(source.has_value(), *c.key != 0) << c.name;
    if (!source)
        return;
    EXPECT_EQ(source->key, QString::fromUtf8(c.key)) << c.name;
    EXPECT_EQ(source->size, QSize(60, 60));
    EXPECT_FALSE(source->key.contains(u"sid"_s)) << c.name;
}

const Json kPoster = Json::array({{{"file", "/.moviewall/poster/7.jpg"}, {"oriUrl", "https://img.example/7.jpg"}}});

INSTANTIATE_TEST_SUITE_P(
    Rows, EpisodeSourceTest,
    ::testing::Values(
        EpisodeSourceCase{"device file", nullptr, "thumb:U1000:/V/a.mp4"},
        EpisodeSourceCase{"still first", {{"thumbnail", "/.moviewall/thumbnail/8.jpg"}, {"poster", kPoster}},
                          "moviewall:/.moviewall/thumbnail/8.jpg"},
        EpisodeSourceCase{"poster on the device", {{"poster", kPoster}}, "moviewall:/.moviewall/poster/7.jpg"},
        EpisodeSourceCase{"poster at its source", {{"poster", Json::array({{{"oriUrl", "https://img.example/7.jpg"}}})}},
                          "https://img.example/7.jpg"},
        EpisodeSourceCase{"series poster", {{"ori_url", "series"}, {"absolute_path", "/TV/E1.mkv"}},
                          "moviewall:/.moviewall/poster/3.jpg"},
        EpisodeSourceCase{"film file", {{"absolute_path", "/Movies/x.mkv"}, {"storage_type", "local"}},
                          "thumb:U1000:/Movies/x.mkv"},
        EpisodeSourceCase{"cloud film", {{"absolute_path", "/x.mkv"}, {"storage_type", "Mobile139"}}, ""}),
    [](const auto &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

} // namespace
