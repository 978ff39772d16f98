// Mock-ups of the screens, assembled from the generated pictures at the places the screens
// put them, in a 375 x 667 window (half the design size): a quick way to see that sizes fit and
// captions stay readable, and the pictures shown in the README.
#pragma once

#include <string>

#include "tools/resgen/Pictures.h"

namespace resgen {

// Writes <dir>/<screen>_<zh|en>.png for the menu, setup, resume prompt, game, pause, game
// over and help screens; false (with a message) when a file cannot be written.
bool writePreviews(const PictureRegistry& registry, const std::string& dir);

}  // namespace resgen
