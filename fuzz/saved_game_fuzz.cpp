// Fuzz entry: SavedGameBlock::read and SavedGameBlock::overlay, the reader of the stored
// 160-byte saved game.
//
// The input is the stored block as the settings store would hand it over (any length). It is
// laid over the records a fresh game data store holds, as the store does when it opens, and its
// first 160 bytes (zero-filled when shorter) are read as a full block. An accepted block must
// hold only fields in their documented ranges and must be written back byte for byte, except
// for the padding, which is written as zero.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "data/SavedGameBlock.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The bytes of the form that carry a field (not padding).
bool isFieldByte(std::size_t offset) {
    const std::size_t inRecord = offset % SavedGameBlock::kRecordSize;
    if (inRecord < 4) return true;  // seat type
    if (inRecord < 36) {
        const std::size_t inPlane = (inRecord - 4) % 8;
        return inPlane == 0 || inPlane >= 4;  // arrived, route index
    }
    return inRecord == 36;  // current
}

void checkAccepted(const SavedGameBlock::Records& records, const SavedGameBlock::Bytes& bytes) {
    for (const PlayerGameState& s : records) {
        FUZZ_CHECK(s.playerType >= PLAYER_TYPE_HUMAN && s.playerType <= PLAYER_TYPE_NONE, "seat type 0..2");
        for (const PlaneState& p : s.planes) {
            FUZZ_CHECK(p.routeIndex >= -1 && p.routeIndex <= SavedGameBlock::kMaxRouteIndex, "route index -1..56");
        }
    }
    const SavedGameBlock::Bytes written = SavedGameBlock::write(records);
    for (std::size_t i = 0; i < SavedGameBlock::kSize; ++i) {
        FUZZ_CHECK(written[i] == (isFieldByte(i) ? bytes[i] : 0), "an accepted block is written back");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> stored(data, size);

    // A full block.
    SavedGameBlock::Bytes bytes{};
    std::copy_n(data, std::min(size, SavedGameBlock::kSize), bytes.begin());
    std::string error;
    if (const auto records = SavedGameBlock::read(bytes, error)) {
        checkAccepted(*records, bytes);
    } else {
        FUZZ_CHECK(!error.empty(), "a rejected block says why");
    }

    // Laid over the records of a fresh store, as opening the store does.
    const SavedGameBlock::Records fresh{};
    SavedGameBlock::Bytes laid = SavedGameBlock::write(fresh);
    std::copy_n(data, std::min(size, SavedGameBlock::kSize), laid.begin());
    std::string overlayError;
    const auto overlaid = SavedGameBlock::overlay(fresh, stored, overlayError);
    std::string readError;
    const auto direct = SavedGameBlock::read(laid, readError);
    FUZZ_CHECK(overlaid.has_value() == direct.has_value(), "overlay reads the laid-over form");
    FUZZ_CHECK(overlayError == readError, "overlay reports what read reports");
    if (overlaid) checkAccepted(*overlaid, laid);
    return 0;
}
