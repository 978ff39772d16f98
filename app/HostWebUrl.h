// Which addresses the desktop host hands to the user's browser, and how it hands them over.
//
// Only absolute http and https addresses pass: the scheme (any letter case) followed by "://", a
// non-empty host part, and nothing but printable ASCII without spaces, backslashes or control
// characters, at most kMaxWebUrlLength bytes. Everything else (file:, javascript:, data:, ftp:,
// relative paths, a leading "-" that a program could read as an option, ...) is refused with a
// reason. An address that passes goes to SDL_OpenURL, which gives it to the desktop's opener
// (xdg-open on Linux) as an argument of its own, with no shell in between, and does not wait for
// the browser.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <string>

// The longest address handed to the browser.
inline constexpr std::size_t kMaxWebUrlLength = 2048;

// The verdict on one address: empty reason means it may be opened.
struct WebUrlCheck {
    bool allowed = false;
    std::string reason;  // why it was refused (empty when allowed)
};

// Checks `url` by the rules above.
WebUrlCheck checkWebUrl(const std::string& url);

// Opens `url` in the user's browser through SDL_OpenURL; false (SDL's reason logged) when the
// opener could not be started. Does no check of its own: use checkWebUrl first.
bool openInBrowser(const std::string& url);
