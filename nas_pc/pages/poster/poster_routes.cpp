/*
 * Takes the film arguments out of a route's QVariant only when its stored type matches exactly.
 */
#include "nas_pc/pages/poster/poster_routes.h"

std::optional<FilmRouteArgs> filmRouteArgs(const QVariant &arguments)
{
    if (!arguments.canConvert<FilmRouteArgs>() || arguments.metaType() != QMetaType::fromType<FilmRouteArgs>())
        return std::nullopt;
    return arguments.value<FilmRouteArgs>();
}
