/*
 * Asks SDL for the native X11 handles of a window, then reads the icon property and the class hint
 * from the X server into one result. Each failing step returns early with error set and read still
 * false, so the icon fields may already be filled when it is the class that is missing.
 */
#include "X11WindowFacts.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

X11WindowFacts readX11WindowFacts(SDL_Window* sdlWindow) {
    X11WindowFacts facts;
    SDL_SysWMinfo info;
    // SDL requires the caller's version in info before the query, and refuses the call without it.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) {
        facts.error = "not an X11 window";
        return facts;
    }
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 16, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) != Success ||
        !data || count < 3) {
        if (data) XFree(data);
        facts.error = "no _NET_WM_ICON";
        return facts;
    }
    // Format 32 properties come as longs: width, height, then one ARGB pixel each.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    facts.iconWidth = static_cast<int>(values[0]);
    facts.iconHeight = static_cast<int>(values[1]);
    // A long has 64 bits on 64-bit Linux, so the mask keeps just the low 32 that carry the pixel.
    facts.iconFirstPixel = static_cast<uint32_t>(values[2] & 0xFFFFFFFFu);
    XFree(data);
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0) {
        facts.error = "no WM_CLASS";
        return facts;
    }
    facts.windowClass = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    facts.read = true;
    return facts;
}
