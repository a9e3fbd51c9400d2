/*
 * Holds the single WireSettings object, created with its defaults on first use.
 */
#include "farlink/config/wire_settings.h"

namespace farlink {

WireSettings &wireSettings()
{
    static WireSettings settings;
    return settings;
}

} // namespace farlink
