// What the X server keeps of an SDL window: its icon (_NET_WM_ICON) and its class (WM_CLASS).
// Kept apart from the tests because the X headers define names (None, Bool, KeyCode) that clash.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

struct X11WindowFacts {
    bool read = false;  // false: not an X11 window, or a property was missing (see error)
    std::string error;
    int iconWidth = 0, iconHeight = 0;
    uint32_t iconFirstPixel = 0;  // ARGB of the icon's top left pixel
    std::string windowClass;      // the class part of WM_CLASS
};

X11WindowFacts readX11WindowFacts(SDL_Window* window);
