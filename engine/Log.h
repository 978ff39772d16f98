// The engine log: one line per message, to stderr by default.
//
// Tests and the headless harness may install a sink to capture lines. Main thread only, except
// that logLine itself may be called from any thread (the sink is called under a lock).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

using LogSink = std::function<void(const std::string& line)>;

// Writes one line (no trailing newline needed) to the current sink.
void logLine(const std::string& line);
// printf-style convenience over logLine.
void logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Replaces the sink; an empty function restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

// Longest piece of outside text, in bytes, that escapeForLog keeps: room for an address, a file
// path or a dialog title, while one hostile value cannot bury the rest of the line.
inline constexpr std::size_t kLogTextLimit = 200;

// Text that came from outside (the remote configuration, addresses, file names, HTTP headers,
// host arguments) made fit for one log line: a line break, carriage return or tab becomes \n, \r
// or \t; every other control character (C0, DEL, and the C1 range and the Unicode line and
// paragraph separators written in UTF-8) becomes \xNN or \uNNNN; bytes that are not valid UTF-8
// become \xNN; a backslash and a double quote get a backslash before them. Other UTF-8 text is
// kept as it is. The text is cut after `limit` bytes (never inside a UTF-8 character) and the cut
// is marked "...[+N bytes]". So a value can neither start a line of its own nor send a terminal
// escape sequence.
std::string escapeForLog(std::string_view text, std::size_t limit = kLogTextLimit);

}  // namespace engine
