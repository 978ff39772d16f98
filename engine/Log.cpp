/*
 * Sends finished lines to one replaceable sink or to stderr, and turns outside text into something
 * that fits on one line. Formatted messages are built in full first and then take the same path as
 * plain ones. The sink and its mutex are shared by the whole process, and the mutex is held both
 * while a line is written and while the sink is replaced. Escaping touches no shared state and is
 * left to the caller.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {
// A function-local static is built on first use, so logging also works from the constructors of
// other static objects.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
}  // namespace

void logLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    // The sink runs with the mutex held, and std::mutex is not recursive, so a sink must not call
    // logLine, logf or setLogSink itself.
    if (currentSink()) {
        currentSink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void logf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and the real pass reads the
    // original.
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text;
    // An empty result or a formatting error leaves the text empty, and an empty line is still
    // logged.
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, ap);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(ap);
    logLine(text);
}

namespace {

// Length of the valid UTF-8 sequence starting at `i` (overlong forms, surrogates and values
// above U+10FFFF are not valid), 0 when there is none; `code` receives its value.
std::size_t utf8Sequence(std::string_view text, std::size_t i, char32_t& code) {
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t min = 0;
    // The lead bytes c0 and c1 are left out because they could only begin overlong forms.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
        min = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
        min = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: e4 b8 ad starts as 0x4, becomes 0x138 and ends as
        // 0x4e2d.
        code = (code << 6) | (byte(i + k) & 0x3f);
    }
    if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return length;
}

void appendHex(std::string& out, const char* format, unsigned value) {
    char buf[12];
    std::snprintf(buf, sizeof buf, format, value);
    out += buf;
}

}  // namespace

std::string escapeForLog(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t code = 0;
        const std::size_t length = c < 0x80 ? 1 : utf8Sequence(text, i, code);
        // An invalid byte is consumed alone, so decoding picks up again at the very next byte.
        const std::size_t taken = length == 0 ? 1 : length;
        // The limit counts input bytes, not the longer escaped output. With a limit of 200, a
        // two-byte character starting at offset 199 is left out whole.
        if (i + taken > limit) break;
        const bool control = length == 1 && (c < 0x20 || c == 0x7f) && c != '\n' && c != '\r' && c != '\t';
        if (length == 0 || control) {
            appendHex(out, "\\x%02x", c);  // not UTF-8, or a control character without a short escape
        } else if (length > 1) {
            if ((code >= 0x80 && code <= 0x9f) || code == 0x2028 || code == 0x2029) {
                appendHex(out, "\\u%04x", static_cast<unsigned>(code));
            } else {
                out.append(text.substr(i, length));
            }
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(c);
        }
        i += taken;
    }
    if (i < text.size()) out += "...[+" + std::to_string(text.size() - i) + " bytes]";
    return out;
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink old = std::move(currentSink());
    currentSink() = std::move(sink);
    return old;
}

}  // namespace engine
