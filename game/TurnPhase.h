// TurnPhase: where the game stands within a turn, and which outside input each phase accepts.
//
// A turn goes BetweenTurns -> AwaitingRoll -> Rolling -> Choosing -> Moving -> TurnDone, then
// either AwaitingRoll again (a six) or BetweenTurns for the next player; a player with nothing to
// move goes from Choosing straight to TurnDone. GameOver ends the game until a restart.
// GameBoard keeps the phase and is the only one that changes it (GameBoard::setPhase).
//
// Pausing is not a phase: a paused board keeps its phase and picks the turn up where it stopped.
// The table below answers, for a phase and the paused flag, whether an input may act at all;
// the board's entry points then check their own particulars (the right player, a tappable
// aeroplane). An input the table refuses is ignored with one debug line.
#pragma once

namespace turn {

enum class Phase {
    BetweenTurns,  // the next tick of the game loop gives the current player the die
    AwaitingRoll,  // the current player has the die: a person's tap or the computer's timer rolls it
    Rolling,       // the die rolls and shows its value; its report follows
    Choosing,      // the die has reported: the player picks an aeroplane
    Moving,        // an aeroplane walks its route; the landing is settled at its end
    TurnDone,      // the move is settled: the next tick passes the turn on (or gives a six's roll)
    GameOver,      // a side has brought every aeroplane home; nothing moves until a restart
};

// Everything from outside the turn engine that can act on a turn.
enum class Input {
    DieTap,        // a person taps the die
    PlaneTap,      // a person taps one of the current player's aeroplanes
    ComputerRoll,  // a computer seat's roll timer fires
    Pause,         // the pause button
    BackKey,       // the back key with no dialog open (pauses)
    Resume,        // the pause screen's continue, close or back
    Home,          // the pause screen's Home: the position is saved
    Quit,          // the program is closed (window, signal): the position is saved
};

// True when `input` may act on a board in `phase`, paused or not.
constexpr bool allows(Phase phase, bool paused, Input input) {
    switch (input) {
        case Input::DieTap:
        case Input::ComputerRoll: return !paused && phase == Phase::AwaitingRoll;
        case Input::PlaneTap: return !paused && phase == Phase::Choosing;
        case Input::Pause:
        case Input::BackKey: return !paused && phase != Phase::GameOver;
        case Input::Resume: return paused;
        case Input::Home: return paused && phase != Phase::GameOver;
        case Input::Quit: return phase != Phase::GameOver;
    }
    return false;
}

constexpr const char* nameOf(Phase phase) {
    switch (phase) {
        case Phase::BetweenTurns: return "between turns";
        case Phase::AwaitingRoll: return "awaiting the roll";
        case Phase::Rolling: return "rolling";
        case Phase::Choosing: return "choosing";
        case Phase::Moving: return "moving";
        case Phase::TurnDone: return "turn done";
        case Phase::GameOver: return "game over";
    }
    return "?";
}

constexpr const char* nameOf(Input input) {
    switch (input) {
        case Input::DieTap: return "die tap";
        case Input::PlaneTap: return "aeroplane tap";
        case Input::ComputerRoll: return "computer roll";
        case Input::Pause: return "pause";
        case Input::BackKey: return "back key";
        case Input::Resume: return "resume";
        case Input::Home: return "home";
        case Input::Quit: return "quit";
    }
    return "?";
}

}  // namespace turn
