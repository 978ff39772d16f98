#include "game/MapData.h"

#include <algorithm>
#include <cassert>

#include "engine/Log.h"
#include "game/BoardGeometry.h"

namespace {

// Ring square where colour c enters the ring (route index 1): 0, 13, 26, 39.
constexpr int32_t kRingEntryStride = 13;
// Route index of the first home-column square.
constexpr int32_t kRouteFirstHome = kRouteLastRing + 1;

bool contains(const std::vector<int>& list, int32_t position) {
    return std::find(list.begin(), list.end(), position) != list.end();
}

}  // namespace

MapData::MapData() { initMapData(); }

void MapData::initMapData() {
    for (int32_t c = 0; c < kColorCount; ++c) {
        RouteTable& route = routes[c];
        const GAME_COLOR color = static_cast<GAME_COLOR>(c);
        route[kRouteLaunch] = {launchPositionId(c), color, -1};
        for (int32_t k = 1; k <= kRouteLastRing; ++k) {
            const int32_t p = (k - 1 + kRingEntryStride * c) % kRingSquareCount;
            route[k] = {p, ringSquareColor(p), k == kRouteShortcutStart ? kRouteShortcutEnd : -1};
        }
        for (int32_t k = kRouteFirstHome; k <= kRouteTerminal; ++k) {
            route[k] = {homePositionId(c, k - kRouteFirstHome), color, -1};
        }
    }
}

const MapData::RouteTable* MapData::routeFor(GAME_COLOR color) const {
    const int32_t c = static_cast<int32_t>(color);
    if (c < 0 || c >= kColorCount) return nullptr;
    return &routes[c];
}

bool MapData::isAtRouteTerminal(GAME_COLOR /*color*/, int routeIndex) const { return routeIndex == kRouteTerminal; }

CellData MapData::cellDataOffTheTables(GAME_COLOR color, int routeIndex) const {
    const RouteTable* route = routeFor(color);
    assert(route && "getCellDataAtIndex: colour is not one of the four sides");
    assert(routeIndex >= 0 && routeIndex < kRouteLength && "getCellDataAtIndex: route index off the route");
    if (!route) {
        engine::logf("MapData: no route for colour %d", static_cast<int>(color));
        return CellData{};
    }
    if (routeIndex < 0 || routeIndex >= kRouteLength) {
        const int clamped = std::clamp(routeIndex, 0, kRouteLength - 1);
        engine::logf("MapData: route index %d is off the route, using %d", routeIndex, clamped);
        return (*route)[clamped];
    }
    return (*route)[routeIndex];
}

FlyRoute MapData::getFlyRoute(GAME_COLOR color, int routeIndex, const std::vector<int>& blocked, int steps) const {
    FlyRoute result;
    // Room for each step and the jumps and the flight a move may add, so the list grows once.
    result.positions.reserve(static_cast<std::size_t>(std::clamp(steps, 0, kRouteLength)) + 4);
    result.endIndex = walkRoute(color, routeIndex, blocked, steps, &result.positions);
    return result;
}

int32_t MapData::getFlyRouteEnd(GAME_COLOR color, int routeIndex, const std::vector<int>& blocked, int steps) const {
    return walkRoute(color, routeIndex, blocked, steps, nullptr);
}

int32_t MapData::walkRoute(GAME_COLOR color, int routeIndex, const std::vector<int>& blocked, int steps,
                           std::vector<int32_t>* positions) const {
    const RouteTable* route = routeFor(color);
    if (!route) {
        engine::logf("MapData: no route for colour %d", static_cast<int>(color));
        return routeIndex;
    }
    if (routeIndex < kRouteOff || routeIndex > kRouteTerminal) {
        engine::logf("MapData: route index %d is off the route, no move", routeIndex);
        return routeIndex;
    }
    const RouteTable& r = *route;
    auto append = [&](int32_t index) {
        if (positions) positions->push_back(r[index].position);
    };

    // From the hangar: onto the launch square, whatever the die shows.
    if (routeIndex == kRouteOff) {
        append(kRouteLaunch);
        return kRouteLaunch;
    }

    // Last ring square or home column: straight on, bouncing back from the terminal by any
    // excess. Rival stacks are not consulted and nothing jumps here.
    if (routeIndex >= kRouteLastRing) {
        if (routeIndex + steps <= kRouteTerminal) {
            for (int32_t k = routeIndex + 1; k <= routeIndex + steps; ++k) append(k);
            return std::max(routeIndex, routeIndex + steps);
        }
        for (int32_t k = routeIndex + 1; k <= kRouteTerminal; ++k) append(k);
        // A die never leaves more than 6 here; a larger count still stops at the launch square.
        const int32_t left = steps - (kRouteTerminal - routeIndex);
        int32_t b = kRouteTerminal;
        for (int32_t i = 0; i < left && b > kRouteLaunch; ++i) append(--b);
        return b;
    }

    // Launch square or ring (0..49). Walk forward until the step count runs out or a blocked
    // square is reached; the blocked square itself is entered. Only ring squares (up to index
    // 50) can be blocked: rival stacks never stand in this colour's home column. The walk also
    // stops at the terminal, which a die value cannot reach from here, so the table is never
    // overrun.
    int32_t b = routeIndex;
    int32_t left = steps;
    if (steps >= 1) {
        int32_t i = 1;
        for (;; ++i) {
            b = routeIndex + i;
            append(b);
            if (i == steps || b == kRouteTerminal) break;
            if (b <= kRouteLastRing && contains(blocked, r[b].position)) break;
        }
        left = steps - i;
    }

    // Turned back by a rival stack: walk back the steps left, but no further than the launch
    // square.
    if (left > 0) {
        for (int32_t i = 0; i < left && b > kRouteLaunch; ++i) append(--b);
        return b;
    }

    // Landed with no steps left (even on a blocked square): jump check on the own colour.
    if (left == 0 && b < kRouteLastRing && r[b].color == color) {
        const bool flight = r[b].shortcutTarget >= 0;
        b = flight ? r[b].shortcutTarget : b + kRouteJump;
        append(b);
        if (r[b].shortcutTarget >= 0) {
            // A jump that lands on the shortcut start continues with the flight.
            b = r[b].shortcutTarget;
            append(b);
        } else if (flight) {
            // After the flight, one jump to the next square of the own colour.
            b += kRouteJump;
            append(b);
        }
    }
    return b;
}
