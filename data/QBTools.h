// QBTools: stateless text, number and geometry helpers shared by the game data store and the
// move code.
//
// Holds the text encoding that hides the stored settings (qbEncodeData / qbDecodeData), a
// digit cipher (qbEncrypt / qbDecrypt), number and time formatting, UTF-8 length counting and
// line breaking, splitting, a rectangle overlap test and a direction-to-angle conversion.
//
// Texts are byte strings (UTF-8 where characters matter). The functions documented as taking a
// "C text" treat their argument like a NUL-terminated string: the text ends at the first NUL
// byte or at the end of the view, whichever comes first. No function reads or writes outside
// its arguments. Every function is static and keeps no state, so any thread may call them;
// qbGetJsonInternational and qbGetMultiLineStr touch the engine's language setting and log.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Node;
}

// A point of the board plane, as used by getRotateAngle.
struct QBPoint {
    float x = 0.0f;
    float y = 0.0f;
};

class QBTools {
public:
    QBTools() = delete;

    // Base64 bit layout over the program's own 64-symbol alphabet (kEncodeAlphabet), with "="
    // padding; an empty input gives an empty text.
    static std::string qbEncodeData(const unsigned char* data, std::size_t length);
    static std::string qbEncodeData(std::string_view bytes);
    // Inverse of qbEncodeData. Stops at the first "=", at the end, or at the first character
    // outside the alphabet; a single left-over symbol yields nothing. The result may hold any
    // byte value, NUL included.
    static std::string qbDecodeData(std::string_view text);

    // Digit cipher. For each byte i of the C text `text` (taken as signed 8-bit), the number
    // byte + kCipherKey[i % 24] is appended to `out` as "%04d". `out` is replaced and ends up
    // with 4 characters per byte. Returns the character count of the last group (0 when empty).
    static int qbEncrypt(std::string_view text, std::string& out);
    // Inverse of qbEncrypt. Each complete group of four characters i is read as a signed
    // decimal, kCipherKey[i % 24] is subtracted and the low 8 bits become byte i of `out`
    // (which is replaced and holds length / 4 bytes). Returns the last number read, or the
    // text's length when it holds no complete group.
    static int qbDecrypt(std::string_view text, std::string& out);

    // Decimal text of `value` ("%d").
    static std::string qbIntToStr(int32_t value);
    // Number of UTF-8 characters of the C text `text` (bytes that are not 10xxxxxx).
    static int qbGetStrLen(std::string_view text);
    // Display width of the C text `text`: a byte below 0x82 counts 1 (0x80 and 0x81 count 0),
    // a byte of 0x82 or more starts a three-byte character that counts 2. A character cut off
    // by the end of the text still counts 2.
    static int qbGetCHStrLen(std::string_view text);
    // "%.2d'%.2d''" of whole seconds and hundredths of `milliseconds`.
    static std::string qbGetTimeString(int64_t milliseconds);
    // Wall-clock time in milliseconds since the epoch (a utility; game timing never uses it).
    static int64_t qbGetMillisecond();

    // Pauses `node` (Node::pause: its scheduled callbacks and actions hold still, and so do its
    // touch and key listeners), then every descendant, depth first in child order. A null node
    // is ignored. Main thread only, like the nodes themselves.
    static void pauseAllRelatedNodes(engine::Node* node);
    // The same with Node::resume.
    static void resumeAllRelatedNodes(engine::Node* node);

    // The first run of characters without "_" after skipping leading "_" characters, taken
    // from the first 31 bytes of the C text `text` (the capacity of a 32-byte C buffer).
    static std::string qbGetMainString(std::string_view text);
    // `name` + "_zh" when the device language is Chinese, otherwise `name` + "_en".
    static std::string qbGetJsonInternational(std::string_view name);
    // Copy of the C text `text` with a "\n" inserted whenever the column count reaches
    // `width` (ASCII counts 1 column, a three-byte character 2). Logs "mult str <result>".
    static std::string qbGetMultiLineStr(std::string_view text, int width);

    // Degrees that turn an upward-facing picture at `from` towards `to` (clockwise positive):
    // the angle between (0, 1) and to - from, negative when to is left of from. 0 when the
    // points are equal.
    static float getRotateAngle(const QBPoint& from, const QBPoint& to);

    // Pieces of `text` between occurrences of `separator`, left to right; empty pieces between
    // adjacent separators and before a leading one are kept, none follows a trailing one. An
    // empty text gives no pieces, an empty separator the whole text as one piece.
    static std::vector<std::string> qbSplit(std::string_view text, std::string_view separator);
    // True when every byte is '0'..'9' (true for an empty text).
    static bool qbIsAllNum(std::string_view text);
    // The tail of `text` from its last "/" (included); empty when there is no "/".
    static std::string parseFileNameFromUrl(std::string_view text);
    // Strict overlap test of rectangle (a left, b right, c bottom, d top) with rectangle
    // (e left, f right, g bottom, h top); rectangles that only touch do not collide.
    static bool qbCheckCollision(float a, float b, float c, float d, float e, float f, float g, float h);

    // The 64 symbols of qbEncodeData, in index order. Fixed for the life of the stored data.
    static constexpr std::string_view kEncodeAlphabet =
        "Kq7ZbWmXo2Rf9tHcL4pYe0NvJ8GsA-dUi3ByQk6ElTh1OxFa5IzSjMgPrCn_DuwV";
    // The 24 key values of qbEncrypt / qbDecrypt (ASCII letter codes). Fixed for the life of
    // the stored data.
    static constexpr std::array<int, 24> kCipherKey = {'q', 'B', 't', 'o', 'L', 's', 'K', 'e', 'y', 'M', 'v', 'R',
                                                       'n', 'W', 'j', 'z', 'H', 'd', 'P', 'c', 'X', 'f', 'A', 'g'};
};
