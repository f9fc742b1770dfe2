#pragma once
#include <cstdint>
#include <string>

namespace mirvo {

// What the music does, as the desktop's media controls show it.
enum class PlaybackStatus : uint8_t { stopped, playing, paused };

struct MusicState {
    PlaybackStatus status = PlaybackStatus::stopped;
    std::string module; // the entry name of the module playing or paused; empty when stopped
    friend bool operator==(const MusicState&, const MusicState&) = default;
};

// A module's line in the music list, in the disk's code page: its title and
// its second line; both empty for a module the list lacks.
struct ModuleTitles {
    std::string title, secondline;
};

// What the desktop's media controls ask for: what the media keys do.
enum class MediaCommand : uint8_t { play, pause, playpause, stop, next, previous };

} // namespace mirvo
