// One process-wide counter of changes to what the screen shows.
//
// The picture a frame draws depends only on the running scene's nodes: their placement and
// display state, their children, a sprite's frame, a label's text, a texture's pixels. Every
// setter that changes one of those bumps this counter, so the Director can compare it with the
// value it drew last and skip drawing (and the window skip presenting) a frame that would show
// the same picture again. Setters that leave a value as it was do not bump it. Main thread only.
#pragma once

#include <cstdint>

namespace engine {

class PictureVersion {
public:
    static void bump() { ++value_; }
    static uint64_t current() { return value_; }

private:
    static inline uint64_t value_ = 1;
};

}  // namespace engine
