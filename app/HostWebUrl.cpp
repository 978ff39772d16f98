/*
 * Judges whether an address may be opened and starts the browser through SDL. checkWebUrl tries
 * its rules in turn and returns the reason of the first one broken, so later steps can rely on the
 * earlier ones.
 */
#include "app/HostWebUrl.h"

#include <SDL.h>

#include <cstring>

#include "engine/Log.h"

namespace {

// Folds only the ASCII capitals of `text`, so `prefix` must be given in lower case.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

WebUrlCheck refuse(std::string reason) { return WebUrlCheck{false, std::move(reason)}; }

}  // namespace

WebUrlCheck checkWebUrl(const std::string& url) {
    if (url.empty()) return refuse("empty address");
    if (url.size() > kMaxWebUrlLength)
        return refuse("address longer than " + std::to_string(kMaxWebUrlLength) + " bytes");
    if (url[0] == '-') return refuse("leading '-'");
    // Unsigned matters: where char is signed, bytes from 0x80 up would be negative and be reported
    // as control characters.
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) return refuse("control character");
        if (c == ' ') return refuse("space");
        if (c >= 0x80) return refuse("byte outside ASCII");
        if (c == '\\') return refuse("backslash");
    }
    std::size_t rest;
    if (startsWithNoCase(url, "http://"))
        rest = 7;
    else if (startsWithNoCase(url, "https://"))
        rest = 8;
    else
        return refuse("not an http or https address");
    // The host ends at the first slash, question mark or hash, or at the end of the address. A
    // delimiter directly after the scheme leaves hostEnd equal to rest, which means no host.
    std::size_t hostEnd = url.find_first_of("/?#", rest);
    if (hostEnd == std::string::npos) hostEnd = url.size();
    if (hostEnd == rest) return refuse("no host");
    return WebUrlCheck{true, ""};
}

bool openInBrowser(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::logf("desktop host: SDL_OpenURL failed: %s", engine::escapeForLog(SDL_GetError()).c_str());
        return false;
    }
    return true;
}
