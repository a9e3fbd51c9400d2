#include "nas_core/media/media_engine_options.h"

namespace media {

namespace {

constexpr EngineOption fixedOptions[] = {
    // Nothing from the user's mpv set-up, no scripts, no site extractors.
    {"config", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    // Entries of a playlist never name local files.
    {"load-unsafe-playlists", "no"},
    // No input but the player's own calls.
    {"terminal", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"osc", "no"},
    {"idle", "yes"},
    {"keep-open", "no"},
    {"demuxer-max-bytes", "33554432"},
    // A machine without a working sound device still shows the video, silently,
    // instead of ending the file with an audio error.
    {"audio-fallback-to-null", "yes"},
};

} // namespace

std::span<const EngineOption> fixedEngineOptions()
{
    return fixedOptions;
}

} // namespace media
