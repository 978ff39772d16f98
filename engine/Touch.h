// One finger on the screen, in design coordinates (origin lower left, y up).
//
// The EventDispatcher creates a Touch when the finger goes down and updates it as it moves; the
// listeners get the same object for every event of that finger. Main thread only.
#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    Touch(int id, const Vec2& location) : id_(id), start_(location), previous_(location), location_(location) {}

    // The finger's id, as the input source numbered it.
    int getId() const { return id_; }
    // Where the finger is now.
    Vec2 getLocation() const { return location_; }
    // Where it was at the previous event.
    Vec2 getPreviousLocation() const { return previous_; }
    // Where it went down.
    Vec2 getStartLocation() const { return start_; }
    // The movement since the previous event.
    Vec2 getDelta() const { return location_ - previous_; }

    // Records a new location (the dispatcher's call).
    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 start_;
    Vec2 previous_;
    Vec2 location_;
};

}  // namespace engine
