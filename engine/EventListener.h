// Input listeners: the functions a node registers with the EventDispatcher for touches and keys.
//
// A listener is bound to one node (scene-graph priority) and registered once; to listen on two
// nodes make two listeners. The dispatcher holds a reference to each registered listener; the
// listener holds a plain pointer to its node, and is unregistered when the node is destroyed.
// Any function left empty is skipped. Main thread only.
#pragma once

#include <functional>

#include "engine/Event.h"
#include "engine/Ref.h"

namespace engine {

class Node;
class Touch;

// Key codes of the keyboard listener. Other keys of an input source arrive with their own
// numbers through the same type.
enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_BACK = 6,         // the hardware back key (Escape on a desktop, B on a game controller)
    KEY_PAUSE = 7,        // pause a game (the Pause key, Start on a game controller)
    KEY_TAB = 10,         // the focus to the next thing (Tab)
    KEY_BACKTAB = 11,     // the focus to the previous thing (Shift+Tab)
    KEY_LEFT_ARROW = 20,  // the focus in a direction (arrow keys, the d-pad, the left stick)
    KEY_RIGHT_ARROW = 21,
    KEY_UP_ARROW = 22,
    KEY_DOWN_ARROW = 23,
    KEY_ENTER = 30,  // activate what has the focus (Enter, A on a game controller)
    KEY_SPACE = 31,  // activate, or roll the die when that can be done (Space)
};

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard };

    Type getType() const { return type_; }
    // A disabled listener is skipped by the dispatcher.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The node it is bound to (null before registration).
    Node* getAssociatedNode() const { return node_; }
    // True from registration until it is removed.
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool registered_ = false;
};

// Gets each touch on its own. A touch whose onTouchBegan returns true is claimed: the listener
// then gets that touch's moves, end or cancellation (wherever they happen). A swallowing
// listener that claims a touch keeps it from the listeners below it.
class EventListenerTouchOneByOne : public EventListener {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<EventListenerTouchOneByOne> create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    // A modal listener stands for a layer that covers what is drawn below it (a dialog's touch
    // shield): the keyboard focus never goes below it.
    void setModal(bool modal) { modal_ = modal; }
    bool isModal() const { return modal_; }
    // A modal listener that claims and swallows every touch reaching it.
    static RefPtr<EventListenerTouchOneByOne> createShield();

protected:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

private:
    bool swallow_ = false;
    bool modal_ = false;
};

// Gets key presses and releases.
class EventListenerKeyboard : public EventListener {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<EventListenerKeyboard> create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

protected:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace engine
