/*
 * Converts four player records to a fixed block of bytes and back, checking the values on the way
 * in. write and read walk the same offsets, so a layout change must be made in the constants that
 * both use. overlay combines them: it writes the base records, copies the stored bytes over them
 * and reads the result, so base values pass the same checks as stored ones. read stops at the
 * first bad field and then returns no records at all.
 */
#include "data/SavedGameBlock.h"

#include <algorithm>

namespace {

constexpr std::size_t kSeatOffset = 0;
constexpr std::size_t kPlaneOffset = 4;  // aeroplane k starts at 4 + 8k
constexpr std::size_t kPlaneSize = 8;
constexpr std::size_t kArrivedInPlane = 0;
constexpr std::size_t kRouteInPlane = 4;
constexpr std::size_t kCurrentOffset = 36;

// Indexed by record number, so the order must match that of the records; used only in error texts.
const char* const kColorNames[kColorCount] = {"green", "red", "yellow", "blue"};

void putInt32(uint8_t* p, int32_t value) {
    // Going through unsigned makes the shifts well defined for negative numbers: -1 is stored as
    // four bytes of 0xFF.
    const uint32_t u = static_cast<uint32_t>(value);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

int32_t getInt32(const uint8_t* p) {
    // Each byte is widened to 32 unsigned bits before shifting, since a plain uint8_t becomes a
    // signed int and shifting it by 24 could reach the sign bit.
    const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(u);
}

// Reads a 0-or-1 byte; false with `error` set otherwise.
bool readFlag(uint8_t byte, bool& out, int color, const std::string& field, std::string& error) {
    if (byte > 1) {
        error = std::string(kColorNames[color]) + " " + field + " is " + std::to_string(byte) + ", not 0 or 1";
        return false;
    }
    out = byte == 1;
    return true;
}

}  // namespace

SavedGameBlock::Bytes SavedGameBlock::write(const Records& records) {
    Bytes bytes{};  // padding stays zero
    for (int c = 0; c < kColorCount; ++c) {
        uint8_t* rec = bytes.data() + c * kRecordSize;
        const PlayerGameState& state = records[c];
        putInt32(rec + kSeatOffset, static_cast<int32_t>(state.playerType));
        for (int k = 0; k < kPlanesPerPlayer; ++k) {
            uint8_t* plane = rec + kPlaneOffset + k * kPlaneSize;
            plane[kArrivedInPlane] = state.planes[k].arrived ? 1 : 0;
            putInt32(plane + kRouteInPlane, state.planes[k].routeIndex);
        }
        rec[kCurrentOffset] = state.current ? 1 : 0;
    }
    return bytes;
}

std::optional<SavedGameBlock::Records> SavedGameBlock::read(const Bytes& bytes, std::string& error) {
    Records records;
    for (int c = 0; c < kColorCount; ++c) {
        const uint8_t* rec = bytes.data() + c * kRecordSize;
        PlayerGameState& state = records[c];
        const int32_t seat = getInt32(rec + kSeatOffset);
        // Checked before the cast below, so that playerType only ever receives a value in the
        // accepted range.
        if (seat < PLAYER_TYPE_HUMAN || seat > PLAYER_TYPE_NONE) {
            error = std::string(kColorNames[c]) + " seat type is " + std::to_string(seat) + ", not 0..2";
            return std::nullopt;
        }
        state.playerType = static_cast<PlayerType>(seat);
        for (int k = 0; k < kPlanesPerPlayer; ++k) {
            // Aeroplane 3 starts at 4 + 3 * 8 = 28, with its route index at 32 to 35, directly
            // before the current flag at 36.
            const uint8_t* plane = rec + kPlaneOffset + k * kPlaneSize;
            const std::string name = "aeroplane " + std::to_string(k);
            if (!readFlag(plane[kArrivedInPlane], state.planes[k].arrived, c, name + " arrived", error))
                return std::nullopt;
            const int32_t route = getInt32(plane + kRouteInPlane);
            // The error text spells out 56, so it needs changing along with kMaxRouteIndex.
            if (route < -1 || route > kMaxRouteIndex) {
                error = std::string(kColorNames[c]) + " " + name + " route index is " + std::to_string(route) +
                        ", not -1..56";
                return std::nullopt;
            }
            state.planes[k].routeIndex = route;
        }
        if (!readFlag(rec[kCurrentOffset], state.current, c, "current", error)) return std::nullopt;
    }
    return records;
}

std::optional<SavedGameBlock::Records> SavedGameBlock::overlay(const Records& base, std::span<const uint8_t> stored,
                                                               std::string& error) {
    Bytes bytes = write(base);
    // The smaller size protects both ends: 200 stored bytes are cut to 160, while 44 replace the
    // green record and the red seat type and leave the rest from base.
    std::copy_n(stored.begin(), std::min(stored.size(), kSize), bytes.begin());
    return read(bytes, error);
}
