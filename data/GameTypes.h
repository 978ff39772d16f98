// Types shared by the game rules, the game data store and the screens.
#pragma once

#include <cstdint>

// The four sides; every per-colour table and the saved game are indexed by it. A player's
// colour equals its seat number.
enum GAME_COLOR : int32_t {
    GAME_COLOR_GREEN = 0,
    GAME_COLOR_RED = 1,
    GAME_COLOR_YELLOW = 2,
    GAME_COLOR_BLUE = 3,
};
constexpr int kColorCount = 4;
constexpr int kPlanesPerPlayer = 4;

// State of the whole game.
enum GameState : int32_t {
    GAME_STATE_RESET = 0,    // being reset
    GAME_STATE_PLAYING = 1,  // in play
    GAME_STATE_OVER = 2,     // a side has won
};

// State of one player within a turn.
enum PlayerState : int32_t {
    PLAYER_STATE_WAITING = 0,
    PLAYER_STATE_PLAYING = 1,
    PLAYER_STATE_DONE = 2,
};

// Who sits at a seat.
enum PlayerType : int32_t {
    PLAYER_TYPE_HUMAN = 0,
    PLAYER_TYPE_COMPUTER = 1,
    PLAYER_TYPE_NONE = 2,
};

// Aeroplane picture set, 0..3.
using PlaneStyle = int32_t;
// Which die faces launch: 0 -> 1, 3, 5; 1 -> 2, 4, 6; 2 -> 5, 6; 3 -> 6.
using FlyNumber = int32_t;

// Saved state of one aeroplane.
struct PlaneState {
    bool arrived = false;     // reached the end of its route
    int32_t routeIndex = -1;  // index on its colour's route; -1 in the hangar
};

// Saved state of one side.
struct PlayerGameState {
    PlayerType playerType = PLAYER_TYPE_NONE;  // seat type
    PlaneState planes[kPlanesPerPlayer];       // in the order the player lists them
    bool current = false;                      // this side had the turn when saved
};
