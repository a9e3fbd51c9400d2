#pragma once

// The options every media engine starts with, whatever the player is for.
// Several equal libmpv's own defaults and are set all the same: another libmpv
// must not bring back what they turn off.
#include <span>

namespace media {

struct EngineOption
{
    const char *name;
    const char *value;
};

std::span<const EngineOption> fixedEngineOptions();

} // namespace media
