/*
 * Turns the tag names sent by the device into asset names and translated labels for the tiles.
 * Genres go through one hash that is built from a table on first use and then shared by
 * genreImage() and genreLabel(), while picture qualities have a small hash of their own. An
 * unknown name is not an error: the image functions give a default picture and the label function
 * gives the name back.
 */
#include "nas_pc/pages/poster/poster_tag_images.h"

#include "nas_file_manager/i18n/strings.h"

#include <QHash>

namespace poster {

namespace {

using nas_file_manager::i18n::TranslationsPoster;

// What the table knows of one genre. It holds a pointer to the translation method, not the
// translated text, because the hash outlives a change of language.
struct Genre
{
    QString image;
    QString (TranslationsPoster::*label)() const; // none: the device's name is shown
};

// The genres by every name the device gives them, in Chinese or English.
const QHash<QString, Genre> &genres()
{
    // The lambda runs once, on the first call; later calls return the same hash.
    static const QHash<QString, Genre> byName = [] {
        struct Row
        {
            const char *image;
            QString (TranslationsPoster::*label)() const;
            std::initializer_list<const char *> names;
        };
        // Several rows may share an image, but a name belongs in one row only, since a later
        // insert() would replace the earlier entry. A new name for a known genre goes into that
        // genre's list.
        const Row table[] = {
            {"icon_tag_music", &TranslationsPoster::music, {"音乐", "Music"}},
            {"icon_tag_history_bg", &TranslationsPoster::history, {"历史", "History"}},
            {"icon_tag_terror_bg", &TranslationsPoster::horror, {"恐怖", "Horror"}},
            {"icon_tag_war_bg", &TranslationsPoster::war, {"战争", "War", "War & Politics"}},
            {"icon_tag_biography_bg", &TranslationsPoster::biography, {"传记", "Biography"}},
            {"icon_tag_song_and_dance_bg", &TranslationsPoster::musical, {"歌舞", "Musical"}},
            {"icon_tag_wuxia_bg", &TranslationsPoster::wuxai, {"武侠", "Martial arts"}},
            {"icon_tag_erotic_film_bg", &TranslationsPoster::erotica, {"情色", "Erotica"}},
            {"icon_tag_comedy_bg", &TranslationsPoster::comedy, {"喜剧", "Comedy"}},
            {"icon_tag_love_bg", &TranslationsPoster::romance, {"爱情", "Romance"}},
            {"icon_tag_action_film_bg", &TranslationsPoster::action, {"动作", "Action"}},
            {"icon_tag_action_film_bg", &TranslationsPoster::actionAdventure, {"动作冒险", "Action & Adventure"}},
            {"icon_tag_sci_fi_bg", &TranslationsPoster::scienceFiction, {"科幻", "Sci-Fi & Fantasy", "Science Fiction"}},
            {"icon_tag_anime_bg", &TranslationsPoster::animation, {"动画", "Animation"}},
            {"icon_tag_anime_bg", nullptr, {"Kids"}},
            {"icon_tag_mystery_bg", &TranslationsPoster::suspense, {"悬疑", "Mystery"}},
            {"icon_tag_crime_film_bg", &TranslationsPoster::crime, {"犯罪", "Crime"}},
            {"icon_tag_thrilling_bg", &TranslationsPoster::thriller, {"惊悚", "Thriller"}},
            {"icon_tag_adventure_bg", &TranslationsPoster::adventure, {"冒险", "Adventure"}},
            {"icon_tag_disaster_bg", &TranslationsPoster::disaster, {"灾难", "Disaster"}},
            {"icon_tag_wetern_film_bg", &TranslationsPoster::western, {"西部", "Western"}},
            {"icon_tag_documentary_bg", &TranslationsPoster::documentary, {"纪录片", "Documentary"}},
            {"icon_tag_short_film_bg", &TranslationsPoster::shortFilm, {"短片", "short"}},
            {"icon_tag_home_bg", &TranslationsPoster::family, {"家庭", "Family"}},
            {"icon_tag_series_bg", &TranslationsPoster::series, {"系列", "Series"}},
            {"icon_tag_fantasy_bg", &TranslationsPoster::fantasy, {"奇幻", "Fantasy"}},
            {"icon_tag_plot_bg", &TranslationsPoster::drama, {"剧情", "Drama"}},
            {"icon_tag_content_type_unknown", &TranslationsPoster::notMatched, {"未匹配"}},
        };
        QHash<QString, Genre> all;
        // Each name becomes its own key: the war row gives three entries, all with
        // poster/icon_tag_war_bg. The names hold Chinese text and so are read as UTF-8; the image
        // names are plain ASCII.
        for (const Row &row : table)
            for (const char *tagName : row.names)
                all.insert(QString::fromUtf8(tagName), Genre{QStringLiteral("poster/") + QString::fromLatin1(row.image), row.label});
        return all;
    }();
    return byName;
}

} // namespace

QString genreImage(const QString &name)
{
    // Case counts: "Music" is found, "music" gets the common picture.
    const auto found = genres().constFind(name);
    return found != genres().cend() ? found->image : QStringLiteral("poster/icon_tag_content_commen");
}

QString genreLabel(const QString &name)
{
    const auto found = genres().constFind(name);
    // "Kids" has an image but no label, so it comes back unchanged, like a name missing from the
    // table.
    if (found == genres().cend() || !found->label)
        return name;
    // Calls the stored method on the current translations each time, so the label follows the UI's
    // language.
    return (nas_file_manager::i18n::t().poster().*(found->label))();
}

QString qualityImage(const QString &name)
{
    static const QHash<QString, QString> images{
        {QStringLiteral("4K"), QStringLiteral("poster/icon_tag_4k_ultrahd_bg")},
        {QStringLiteral("8K"), QStringLiteral("poster/icon_tag_8k")},
        {QStringLiteral("10bit"), QStringLiteral("poster/icon_tag_10bit")},
        {QStringLiteral("BluRay"), QStringLiteral("poster/icon_tag_blue_disc_bg")},
        {QStringLiteral("HDR"), QStringLiteral("poster/icon_tag_hdr_bg")},
    };
    // An unlisted quality shows the same picture as 4K.
    return images.value(name, QStringLiteral("poster/icon_tag_4k_ultrahd_bg"));
}

} // namespace poster
