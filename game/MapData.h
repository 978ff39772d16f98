// Every colour's route from its launch square to its terminal, and the move rule that turns a
// route index and a die value into the places an aeroplane passes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/GameTypes.h"
#include "engine/Ref.h"

// Route indices of an aeroplane on its colour's route.
constexpr int32_t kRouteOff = -1;            // in the hangar or arrived; never indexes a table
constexpr int32_t kRouteLaunch = 0;          // the colour's launch square
constexpr int32_t kRouteLastRing = 50;       // last ring square before the home column
constexpr int32_t kRouteTerminal = 56;       // end of the home column
constexpr int32_t kRouteLength = 57;         // entries per route table (0..56)
constexpr int32_t kRouteShortcutStart = 18;  // own-colour square where the shortcut flight starts
constexpr int32_t kRouteShortcutEnd = 30;    // own-colour square where it lands
constexpr int32_t kRouteJump = 4;            // distance from one own-colour square to the next

// One square of a route.
struct CellData {
    int32_t position = -1;                // position id of the square
    GAME_COLOR color = GAME_COLOR_GREEN;  // colour of the square
    int32_t shortcutTarget = -1;          // route index the shortcut flight lands on; -1 if none
};

// Where one move goes.
struct FlyRoute {
    std::vector<int32_t> positions;  // every place passed, in order, the final place last
    int32_t endIndex = kRouteOff;    // route index at which the move ends
};

// The four route tables and the move rule. Pure data and logic.
//
// Single instance for the whole process: getInstance creates and fills it on first use and it is
// never released. The tables never change once built, so the queries are const.
class MapData : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // The single instance, created and filled on the first call (inline: asked for at every
    // aeroplane's square).
    static MapData* getInstance() {
        static const engine::RefPtr<MapData> instance = engine::makeRef<MapData>();
        return instance.get();
    }

    // Fills the four route tables; running it again gives the same tables.
    void initMapData();

    // The move of an aeroplane of `color` at `routeIndex` (-1 in the hangar) by `steps`, not
    // passing any position id in `blocked`. Nothing changes. A route index outside -1..56 gives
    // an empty route ending where it started (and a log line).
    FlyRoute getFlyRoute(GAME_COLOR color, int routeIndex, const std::vector<int>& blocked, int steps) const;
    // The endIndex of that move alone (the computer's weighing of its choices).
    int32_t getFlyRouteEnd(GAME_COLOR color, int routeIndex, const std::vector<int>& blocked, int steps) const;

    // True exactly when routeIndex is the terminal (56); the colour is not consulted.
    bool isAtRouteTerminal(GAME_COLOR color, int routeIndex) const;

    // A copy of entry `routeIndex` (0..56) of `color`'s route. Anything else is a programmer
    // error: asserted; without asserts it is logged and clamped into the table.
    CellData getCellDataAtIndex(GAME_COLOR color, int routeIndex) const {
        // Asked for many times a move (every aeroplane's square): the common case inline.
        const int32_t c = static_cast<int32_t>(color);
        if (c >= 0 && c < kColorCount && routeIndex >= 0 && routeIndex < kRouteLength) return routes[c][routeIndex];
        return cellDataOffTheTables(color, routeIndex);
    }

private:
    MapData();
    ~MapData() override = default;

    // A colour's route table, indexed by route index.
    using RouteTable = std::array<CellData, kRouteLength>;
    // Route table for `color`, or nullptr when `color` is not one of the four sides.
    const RouteTable* routeFor(GAME_COLOR color) const;
    // getCellDataAtIndex for a colour or index outside the tables: asserted, logged, clamped.
    CellData cellDataOffTheTables(GAME_COLOR color, int routeIndex) const;
    // The move rule: the route index the move ends at, the positions passed appended to
    // `positions` unless it is null.
    int32_t walkRoute(GAME_COLOR color, int routeIndex, const std::vector<int>& blocked, int steps,
                      std::vector<int32_t>* positions) const;

    std::array<RouteTable, kColorCount> routes;  // one table per GAME_COLOR
};
