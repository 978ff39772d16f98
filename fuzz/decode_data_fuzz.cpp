// Fuzz entry: QBTools::qbDecodeData, the decoding of the stored settings text.
//
// The input is taken twice: as an encoded text (any bytes, so foreign symbols, "=", NUL and
// invalid UTF-8 all reach the decoder), and as raw bytes that must come back unchanged from
// qbEncodeData followed by qbDecodeData.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/QBTools.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The number of leading symbols of `text` that belong to the encoding alphabet.
std::size_t leadingSymbols(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && QBTools::kEncodeAlphabet.find(text[n]) != std::string_view::npos) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // As an encoded text: every complete group of four symbols gives three bytes, a trailing
    // group of two or three symbols one or two, and decoding stops at the first non-symbol.
    const std::string decoded = QBTools::qbDecodeData(input);
    const std::size_t symbols = leadingSymbols(input);
    const std::size_t tail = symbols % 4;
    FUZZ_CHECK(decoded.size() == symbols / 4 * 3 + (tail > 1 ? tail - 1 : 0), "decoded length");
    // What follows the first non-symbol has no effect.
    FUZZ_CHECK(QBTools::qbDecodeData(input.substr(0, symbols)) == decoded, "decoding stops at a non-symbol");

    // As raw bytes: encoding is undone exactly, and the encoded text uses only the alphabet
    // and "=" padding, four characters per three bytes.
    const std::string encoded = QBTools::qbEncodeData(input);
    FUZZ_CHECK(encoded.size() == (size + 2) / 3 * 4, "encoded length");
    FUZZ_CHECK(leadingSymbols(encoded) == encoded.size() - (size % 3 == 0 ? 0 : 3 - size % 3), "padding");
    FUZZ_CHECK(QBTools::qbDecodeData(encoded) == input, "decode(encode(bytes)) == bytes");
    return 0;
}
