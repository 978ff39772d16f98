// The engine log: one line per message, to stderr by default.
//
// Tests and the headless harness may install a sink to capture lines. Main thread only, except
// that logLine itself may be called from any thread (the sink is called under a lock).
#pragma once

#include <functional>
#include <string>

namespace engine {

using LogSink = std::function<void(const std::string& line)>;

// Writes one line (no trailing newline needed) to the current sink.
void logLine(const std::string& line);
// printf-style convenience over logLine.
void logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Replaces the sink; an empty function restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace engine
