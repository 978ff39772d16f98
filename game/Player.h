// Player: one occupied seat of the board, played by a person or by the computer.
//
// Holds its colour (always its seat number), whether the computer plays it, its turn state and
// its four aeroplanes. The board tells it that its turn begins and, after the roll, whether the
// die shows a launch face; a person's seat answers by making aeroplanes tappable, a computer
// seat rolls 0.8 s after its turn begins and picks one aeroplane by a fixed order of
// preferences. The computer's choice looks ahead with MapData::getFlyRoute and is fully
// deterministic: the same board and die value always give the same aeroplane. Whatever the
// player does goes to the board it sits at, through the narrow TurnReferee interface it is
// given when made: a person's tap, the computer's roll and choice, a turn with nothing to move.
// The board decides whether each is allowed in the turn's phase; the player never changes its
// own turn state.
//
// The order of the aeroplanes matters: it is the order of the saved plane states, of the stack
// fan-out, and the tie-break of every computer preference (the earlier aeroplane wins).
//
// Lifetime: created by GameBoard::initPlayersData for each occupied seat and held by the board,
// which outlives it (the referee is not owned); released by GameBoard::clearGameBoard or the
// board's destruction. The computer's delayed roll is a one-shot scheduler callback with the
// player as its target; the board pauses and resumes it together with itself. Main thread only.
#pragma once

#include <vector>

#include "data/GameTypes.h"
#include "engine/Ref.h"
#include "game/AirPlane.h"

class Player;

// What a player needs from the board it sits at.
class TurnReferee {
public:
    virtual ~TurnReferee() = default;
    // The die's last value (0 before the first roll).
    virtual int currentDiceNumber() const = 0;
    // Squares `player`'s aeroplanes may not pass: rival squares holding two or more.
    virtual std::vector<int> blockedSquaresFor(const Player& player) const = 0;
    // `plane` shares its square with a rival aeroplane now.
    virtual bool sharesSquareWithRival(const AirPlane& plane) const = 0;
    // A person tapped `plane`, one of `player`'s aeroplanes.
    virtual void planeTapped(Player& player, AirPlane& plane) = 0;
    // The computer's roll timer of `player` fired.
    virtual void computerRollDue(Player& player) = 0;
    // The computer seat `player` chose `plane` to move.
    virtual void computerChose(Player& player, AirPlane& plane) = 0;
    // `player` has nothing to move with the die's value: the turn ends without a move.
    virtual void turnEndsWithoutMove(Player& player) = 0;
};

class Player : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Seconds between a computer's turn beginning and its roll.
    static constexpr float kComputerRollDelay = 0.8f;
    // Schedule key of the computer's roll.
    static constexpr const char* kShakeDiceKey = "shakeDice";

    // The player of seat `seat` (0..3; its colour) at the board `referee`, with its four
    // aeroplanes in their hangar. Nothing when an aeroplane cannot be made.
    static engine::RefPtr<Player> create(int seat, bool isAI, TurnReferee& referee);

    virtual bool getIsAI() const;
    virtual PlayerState getPlayerState() const;
    // The board's record of where this player is in the turn (only the board sets it).
    virtual void setPlayerState(PlayerState state);
    virtual GAME_COLOR getPlayerColor() const;

    // The turn begins: a computer schedules its roll.
    void noticePlayerDoGame();
    // The die shows a launch face: a computer moves its choice, a person may tap any aeroplane.
    void noticePlayerLaunchOrMovePlane();
    // The die shows any other face: only aeroplanes on the board may move; none: the turn ends
    // at once with the "cannot_fly" toast and the alert sound.
    void noticePlayerMovePlane();
    // A person tapped one of this player's aeroplanes: the board decides whether it moves.
    void selectPlaneHandler(AirPlane* sender);

    // Aeroplanes on the board (not arrived, route index not -1), in order.
    std::vector<engine::RefPtr<AirPlane>> getCanMovePlanes() const;
    // True when every aeroplane has arrived (also for no aeroplanes).
    bool isAllPlaneReachTarget() const;

    // The computer's choices; each gives an aeroplane of this player or null.
    // Die value not a launch face: a preferred move, else the furthest on the ring, else the
    // one that ends nearest the terminal.
    AirPlane* chooseFlyPlaneByComputer() const;
    // Die value a launch face: a preferred move; else for 4..6 the furthest on the ring or a
    // launch, for 1..3 a launch or the furthest on the ring; else the nearest the terminal.
    AirPlane* chooseLaunchOrFlyPlaneByComputer() const;
    // Preferred moves: sharing a square with a rival, reaching the terminal, ending on an own
    // colour square; null when none applies.
    AirPlane* chooseBestMovePlaneByComputer() const;
    // The furthest on the ring (route index 0..50, not arrived), earliest on ties.
    AirPlane* chooseStraightForwardPlaneByComputer() const;
    // The aeroplane whose move ends deepest beyond index 50, earliest on ties.
    AirPlane* choosePlaneNearestTerminal() const;
    // The first aeroplane in the hangar (not arrived, route index -1).
    AirPlane* chooseLaunchPlane() const;

    // Makes each listed aeroplane tappable.
    void makePlanesSelectable(const std::vector<engine::RefPtr<AirPlane>>& planes);
    // Makes all four aeroplanes tappable or not.
    void setPlanesSelectState(bool selectable);

    // The four aeroplanes, in order (not a copy).
    const std::vector<engine::RefPtr<AirPlane>>& getPlanes() const { return planes_; }

protected:
    Player(int seat, bool isAI, TurnReferee& referee);
    ~Player() override;

private:
    // Creates the four aeroplanes, airport number 300 + 10·colour + k for aeroplane k.
    bool initData();
    // The route end of `plane` for the current die value with `blocked` squares.
    int routeEndOf(const AirPlane* plane, const std::vector<int>& blocked) const;
    // Hands the computer's choice to the board, or ends the turn when there is none (an
    // unreachable position).
    void moveChosenPlane(AirPlane* plane);

    TurnReferee* referee_;  // the board this player sits at (not owned; it outlives the player)
    bool isAI_;
    PlayerState playerState_ = PLAYER_STATE_WAITING;
    int seatNumber_;
    GAME_COLOR playerColor_;
    std::vector<engine::RefPtr<AirPlane>> planes_;
};
