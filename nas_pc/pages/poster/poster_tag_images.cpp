#include "nas_pc/pages/poster/poster_tag_images.h"

#include <QHash>

namespace poster {

QString genreImage(const QString &name)
{
    static const QHash<QString, QString> images = [] {
        struct Row
        {
            const char *image;
            const char *names[4];
        };
        static const Row table[] = {
            {"icon_tag_music", {"音乐", "Music"}},
            {"icon_tag_history_bg", {"历史", "History"}},
            {"icon_tag_terror_bg", {"恐怖", "Horror"}},
            {"icon_tag_war_bg", {"战争", "War", "War & Politics"}},
            {"icon_tag_biography_bg", {"传记", "Biography"}},
            {"icon_tag_song_and_dance_bg", {"歌舞", "Musical"}},
            {"icon_tag_wuxia_bg", {"武侠", "Martial arts"}},
            {"icon_tag_erotic_film_bg", {"情色", "Erotica"}},
            {"icon_tag_comedy_bg", {"喜剧", "Comedy"}},
            {"icon_tag_love_bg", {"爱情", "Romance"}},
            {"icon_tag_action_film_bg", {"动作", "动作冒险", "Action", "Action & Adventure"}},
            {"icon_tag_sci_fi_bg", {"科幻", "Sci-Fi & Fantasy", "Science Fiction"}},
            {"icon_tag_anime_bg", {"动画", "Animation", "Kids"}},
            {"icon_tag_mystery_bg", {"悬疑", "Mystery"}},
            {"icon_tag_crime_film_bg", {"犯罪", "Crime"}},
            {"icon_tag_thrilling_bg", {"惊悚", "Thriller"}},
            {"icon_tag_adventure_bg", {"冒险", "Adventure"}},
            {"icon_tag_disaster_bg", {"灾难", "Disaster"}},
            {"icon_tag_wetern_film_bg", {"西部", "Western"}},
            {"icon_tag_documentary_bg", {"纪录片", "Documentary"}},
            {"icon_tag_short_film_bg", {"短片", "short"}},
            {"icon_tag_home_bg", {"家庭", "Family"}},
            {"icon_tag_series_bg", {"系列", "Series"}},
            {"icon_tag_fantasy_bg", {"奇幻", "Fantasy"}},
            {"icon_tag_plot_bg", {"剧情", "Drama"}},
            {"icon_tag_content_type_unknown", {"未匹配"}},
        };
        QHash<QString, QString> byName;
        for (const Row &row : table)
            for (const char *tagName : row.names)
                if (tagName)
                    byName.insert(QString::fromUtf8(tagName), QStringLiteral("poster/") + QString::fromLatin1(row.image));
        return byName;
    }();
    return images.value(name, QStringLiteral("poster/icon_tag_content_commen"));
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
    return images.value(name, QStringLiteral("poster/icon_tag_4k_ultrahd_bg"));
}

} // namespace poster
