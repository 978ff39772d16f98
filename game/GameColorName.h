// The lower-case English name of each side, as the simulation and the log lines print it.
#pragma once

#include "data/GameTypes.h"

// "green", "red", "yellow" or "blue"; "none" for anything else.
constexpr const char* gameColorName(int color) {
    switch (color) {
        case GAME_COLOR_GREEN: return "green";
        case GAME_COLOR_RED: return "red";
        case GAME_COLOR_YELLOW: return "yellow";
        case GAME_COLOR_BLUE: return "blue";
        default: return "none";
    }
}
