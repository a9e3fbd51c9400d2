/*
 * Builds the JSON body that changes the scrape language, patching one module and carrying the
 * other modules along unchanged.
 */
#include "nas_pc/pages/poster/scrape_language_strategy.h"

namespace poster {

QString strategyUpdateTime(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

Json scrapeLanguageStrategy(Json modules, const QString &code, const QString &sn, const QDateTime &time)
{
    // Without a "moviewall" entry none is added, and the modules go out as they came.
    if (modules.is_object() && modules.contains("moviewall")) {
        // Works on a copy to keep the entry's other keys; an entry that is no object, such as
        // null, is replaced by an empty one.
        Json movieWall = modules["moviewall"].is_object() ? modules["moviewall"] : Json::object();
        movieWall["language"] = code.toStdString();
        movieWall["enabled"] = true;
        modules["moviewall"] = std::move(movieWall);
    }
    return Json{{"desc", "修改刮削语言"},
                {"sn", sn.toStdString()},
                {"strategyUpdateTime", strategyUpdateTime(time).toStdString()},
                {"channel", ""},
                {"serverInfo", ""},
                {"nasModuleStrategy", std::move(modules)},
                {"application", ""},
                {"strategyId", 1}};
}

} // namespace poster
