// SavedGameBlock: the 160-byte binary form of the four saved-game records.
//
// Layout: the four PlayerGameState records in colour order (green, red, yellow, blue), 40 bytes
// each, integers little-endian:
//
//   offset  size  field
//   0       4     seat type (signed 32-bit)
//   4 + 8k  1     aeroplane k (0..3): arrived (0 or 1)
//   5 + 8k  3     padding
//   8 + 8k  4     aeroplane k: route index (signed 32-bit, -1 = in the hangar)
//   36      1     current (0 or 1)
//   37      3     padding
//
// Padding is written as zero and ignored on reading. The bytes are produced field by field, so
// the form does not depend on the compiler's struct layout or the machine's byte order.
// Stateless; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "data/GameTypes.h"

class SavedGameBlock {
public:
    SavedGameBlock() = delete;

    static constexpr std::size_t kRecordSize = 40;
    static constexpr std::size_t kSize = kRecordSize * kColorCount;  // 160
    // Highest route index an aeroplane can hold (the terminal of the home column).
    static constexpr int32_t kMaxRouteIndex = 56;

    using Bytes = std::array<uint8_t, kSize>;
    using Records = std::array<PlayerGameState, kColorCount>;

    // The 160-byte form of `records`.
    static Bytes write(const Records& records);

    // Reads a full 160-byte form. Returns nothing and sets `error` to a short description of the
    // first field out of range (seat type not 0..2, arrived or current not 0 or 1, route index
    // not -1..56).
    static std::optional<Records> read(const Bytes& bytes, std::string& error);

    // Lays `stored` over the form of `base`: at most 160 bytes are used, and a shorter block
    // replaces only its own length. Then reads the result as `read` does.
    static std::optional<Records> overlay(const Records& base, std::span<const uint8_t> stored, std::string& error);
};
