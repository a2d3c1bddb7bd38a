// The compositor's outputs, watched for the run's summary: their scale (how
// many device pixels a window's surface unit covers) and how many times one
// of them changed (a new mode or scale). Watched on a connection of our own:
// outputs bound on SDL's would be named to SDL in its surface's enter
// events, which SDL 2.26 takes for its own.
#pragma once

#include <cstdint>

namespace platform::wayland {

struct OutputsSeen {
    bool watched = false; // the compositor answered
    int scale = 1;        // the largest of the outputs' scales
    uint32_t changes = 0; // changes of any output since the watch began
};

// What the outputs say now. The watch begins with the first call (on the
// compositor at CompositorSocket()); later calls read what came meanwhile
// without waiting, at most once every few milliseconds (a call in between
// gives the last answer): cheap enough for every frame.
OutputsSeen WatchOutputs();
// Globals::SizedBeforeTheScale over the outputs watched; nothing watched:
// false.
bool SizedBeforeTheScale(int width, int height);
// Ends the watch and closes its connection.
void StopWatchingOutputs();

} // namespace platform::wayland
