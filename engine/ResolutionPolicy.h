// How the design area is mapped onto the window or screen the game is shown on.
#pragma once

namespace engine {

enum class ResolutionPolicy {
    EXACT_FIT,  // stretched to the whole view in both directions, aspect ratio not kept (the phone's)
    SHOW_ALL,   // the whole design area with its aspect kept, bars where the view's shape differs
};

}  // namespace engine
