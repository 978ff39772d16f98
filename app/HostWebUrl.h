// Which addresses the desktop host hands to the user's browser, and how it starts the browser.
//
// Only absolute http and https addresses pass: the scheme (any letter case) followed by "://", a
// non-empty host part, and nothing but printable ASCII without spaces, backslashes or control
// characters, at most kMaxWebUrlLength bytes. Everything else (file:, javascript:, data:, ftp:,
// relative paths, a leading "-" that a program could read as an option, ...) is refused with a
// reason. The browser is started by running "xdg-open" with the address as its own argument
// (posix_spawnp, no shell), so no character of the address is ever interpreted by a shell.
//
// Main thread only. Started programs are not waited for; finished ones are reaped at the next launch.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The longest address handed to the browser.
inline constexpr std::size_t kMaxWebUrlLength = 2048;

// The verdict on one address: empty reason means it may be opened.
struct WebUrlCheck {
    bool allowed = false;
    std::string reason;  // why it was refused (empty when allowed)
};

// Checks `url` by the rules above.
WebUrlCheck checkWebUrl(const std::string& url);

// Starts a program from an argument vector (argv[0] looked up on PATH); true when it started.
using ProgramLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// The real launcher: posix_spawnp with the process environment, no shell; failures logged.
bool spawnProgram(const std::vector<std::string>& argv);

// The argument vector that opens `url` in the user's browser: {"xdg-open", url}.
std::vector<std::string> browserCommand(const std::string& url);
