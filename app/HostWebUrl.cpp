#include "app/HostWebUrl.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/Log.h"

extern char** environ;

namespace {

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

// Programs started earlier that may have finished: reaped so none stays a zombie for long.
std::vector<pid_t>& startedPrograms() {
    static std::vector<pid_t> pids;
    return pids;
}

void reapFinished() {
    auto& pids = startedPrograms();
    for (std::size_t i = 0; i < pids.size();) {
        int status = 0;
        pid_t r = waitpid(pids[i], &status, WNOHANG);
        if (r == pids[i] || (r < 0 && errno == ECHILD)) {
            pids.erase(pids.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace

WebUrlCheck checkWebUrl(const std::string& url) {
    if (url.empty()) return refuse("empty address");
    if (url.size() > kMaxWebUrlLength)
        return refuse("address longer than " + std::to_string(kMaxWebUrlLength) + " bytes");
    if (url[0] == '-') return refuse("leading '-'");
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
    std::size_t hostEnd = url.find_first_of("/?#", rest);
    if (hostEnd == std::string::npos) hostEnd = url.size();
    if (hostEnd == rest) return refuse("no host");
    return WebUrlCheck{true, ""};
}

bool spawnProgram(const std::vector<std::string>& argv) {
    reapFinished();
    if (argv.empty() || argv[0].empty()) {
        engine::logLine("launch: no program named");
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int err = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (err != 0) {
        engine::logf("launch: cannot start %s (%s)", argv[0].c_str(), std::strerror(err));
        return false;
    }
    startedPrograms().push_back(pid);
    return true;
}

std::vector<std::string> browserCommand(const std::string& url) { return {"xdg-open", url}; }
