// Something on the screen that the keyboard focus can rest on and activate: a menu item, or a
// game piece the player may tap. Implemented by nodes (as a second base); the FocusNavigator finds
// them among the nodes that can take a touch now.
#pragma once

#include "engine/EventListener.h"
#include "engine/Geometry.h"

namespace engine {

class Focusable {
public:
    // True when a tap on it now would do something: enabled, shown, and allowed at this moment.
    // The focus never rests on something that is not usable.
    virtual bool isFocusUsable() const = 0;
    // Does what a tap on it does.
    virtual void activateFocus() = 0;
    // Where it is on the screen, in world (design) coordinates: the focus ring is drawn around it.
    virtual Rect getFocusBounds() const = 0;
    // How strongly it asks for the focus (higher first): when the focus must move to something
    // new, and when it becomes usable while the focus rests on something of a lower priority.
    virtual int getFocusPriority() const { return 0; }
    // A key that activates it wherever the focus is, while it is usable (KEY_NONE: none).
    virtual KeyCode getFocusShortcut() const { return KeyCode::KEY_NONE; }

protected:
    Focusable() = default;
    Focusable(const Focusable&) = default;
    Focusable& operator=(const Focusable&) = default;
    // Destroyed through the node it is part of, never through this interface.
    ~Focusable() = default;
};

}  // namespace engine
