// AirPlane: one playing piece on the board picture.
//
// Knows its colour, its hangar slot (airport number, 300 + 10·colour + k), where it is on its
// colour's route and whether it has arrived. Shows its colour's aeroplane picture in the chosen
// style, pulses while a person may tap it, reports a tap through its select callback, shows a
// tick mark once it has arrived and leaves an explosion (AirPlaneBomb) behind when a rival lands
// on it. Moving it is the board's work; the aeroplane only holds the state the rules read.
// While a person may tap it, the keyboard focus may rest on it too (before the other things on
// the screen) and Enter chooses it exactly as a tap does.
//
// Lifetime: made by its player (which holds one reference), drawn as a child of the board
// picture, removed from it by GameBoard::clearGameBoard. Main thread only.
#pragma once

#include <functional>

#include "data/GameTypes.h"
#include "engine/Focusable.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

class AirPlane : public engine::Node, public engine::Focusable {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Called with the aeroplane when a person taps it.
    using SelectCallback = std::function<void(AirPlane* sender)>;

    // Seconds of one half of the pulse (scale to 1.2 and back), and the pause between halves.
    static constexpr float kPulseHalf = 0.4f;
    static constexpr float kPulsePause = 0.1f;
    static constexpr float kPulseScale = 1.2f;
    // The keyboard focus goes to an aeroplane that may be chosen before the die and the buttons.
    static constexpr int kFocusPriority = 2;

    // The aeroplane of `color` parked at hangar slot id `airportNumber`; nothing when
    // initialisation fails. `selectCallback` may be empty.
    static engine::RefPtr<AirPlane> create(int airportNumber, GAME_COLOR color, SelectCallback selectCallback);

    // The board and the computer ask these of every aeroplane many times a move: inline.
    int getAirportNumber() const { return airportNumber_; }
    // Index on its colour's route; -1 in the hangar and after arriving.
    int getRouteIndex() const { return routeIndex_; }
    void setRouteIndex(int routeIndex) { routeIndex_ = routeIndex; }
    GAME_COLOR getPlaneColor() const { return planeColor_; }
    // True once it has arrived (final for the game).
    bool getReachTarget() const { return arrived_; }

    // Allows or forbids a tap, with the pulse. An arrived aeroplane ignores it. Forbidding
    // stops every action on the aeroplane and sets its scale back to 1, so it is only called
    // while the aeroplane is at rest.
    void setSelectEnable(bool selectable);
    bool isSelectEnable() const { return selectable_; }
    // Sets the route index (the move's animation is the board's).
    void moveToTargetInRoute(int routeIndex);
    // Marks it arrived: route index -1, tick mark shown, rotation 0.
    void reachTarget();
    // Knocked out by a rival: route index -1, an explosion where it stands, rotation 0.
    void hitByOtherPlane();

    // The picture's rectangle around the node's origin (where a tap counts).
    const engine::Rect& getTouchRect() const { return touchRect_; }
    engine::Sprite* getPlaneSprite() const { return planeSprite_.get(); }
    engine::Sprite* getCheckIcon() const { return checkIcon_.get(); }

    // Focusable: usable while a tap is allowed; activating is the tap.
    bool isFocusUsable() const override { return selectable_; }
    void activateFocus() override;
    engine::Rect getFocusBounds() const override;
    int getFocusPriority() const override { return kFocusPriority; }

protected:
    AirPlane(int airportNumber, GAME_COLOR color, SelectCallback selectCallback);
    bool init() override;

private:
    // A person's tap on the aeroplane (or Enter on it): reported through the select callback.
    void tapped();

    int airportNumber_;
    int routeIndex_ = -1;
    GAME_COLOR planeColor_;
    bool arrived_ = false;
    SelectCallback selectCallback_;
    bool selectable_ = false;
    engine::Rect touchRect_;
    engine::RefPtr<engine::Sprite> checkIcon_;
    engine::RefPtr<engine::Sprite> planeSprite_;
};

// The short explosion left where a hit aeroplane stood: five frames at 0.1 s, then it removes
// itself. Lives in the running scene (z-order 128), not on the board.
class AirPlaneBomb : public engine::Node {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Seconds the explosion lasts.
    static constexpr float kDuration = 0.5f;

    static engine::RefPtr<AirPlaneBomb> create();
    bool init() override;
    // Takes the bomb off its parent.
    void removeBomb();
    engine::Sprite* getBombSprite() const { return bombSprite_.get(); }

protected:
    AirPlaneBomb() = default;

private:
    engine::RefPtr<engine::Sprite> bombSprite_;
};
