// openWebUrl: which addresses reach the browser and which are refused with a log line; and the
// real opener, SDL_OpenURL, handing an address to the desktop's opener as one argument.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/HostWebUrl.h"
#include "engine/Log.h"
#include "host/calls/QBPlatformHandler.h"
#include "tests/app/DesktopHostTestSupport.h"
#include "tests/engine/EngineTestSupport.h"

using hosttest::DesktopHostFixture;
using Strings = std::vector<std::string>;

namespace {

class DesktopHostWebUrlTest : public DesktopHostFixture {};

struct UrlCase {
    std::string url;
    bool opens;
    const char* reason;  // the refusal's reason (refused cases only)
};

const std::vector<UrlCase>& urlCases() {
    static const std::vector<UrlCase> cases = {
        {"http://example.com", true, ""},
        {"https://example.com/a/b?c=d&e=f#g", true, ""},
        {"HTTPS://Example.COM/Path", true, ""},
        {"https://example.com/$(reboot)`id`;rm", true, ""},  // harmless: no shell ever sees it
        {"file:///etc/passwd", false, "not an http or https address"},
        {"javascript:alert(1)", false, "not an http or https address"},
        {"data:text/html,<b>hi</b>", false, "not an http or https address"},
        {"ftp://example.com/file", false, "not an http or https address"},
        {"example.com", false, "not an http or https address"},
        {"-x", false, "leading '-'"},
        {"--help", false, "leading '-'"},
        {"-http://example.com", false, "leading '-'"},
        {"http://a b", false, "space"},
        {"http://example.com/\n--new-window", false, "control character"},
        {std::string("http://example.com/\0x", 21), false, "control character"},
        {"http://example.com/\x7f", false, "control character"},
        {"http://ex\\ample.com", false, "backslash"},
        {"http://例子.测试", false, "byte outside ASCII"},
        {"http://", false, "no host"},
        {"https:///etc/passwd", false, "no host"},
        {"http://?q", false, "no host"},
        {"", false, "empty address"},
        {"https://example.com/" + std::string(2100, 'a'), false, "address longer than 2048 bytes"},
    };
    return cases;
}

}  // namespace

TEST_F(DesktopHostWebUrlTest, OnlyHttpAndHttpsAddressesReachTheBrowser) {
    for (const UrlCase& c : urlCases()) {
        SCOPED_TRACE(engine::escapeForLog(c.url));
        opened.clear();
        logLines.clear();
        QBPlatformHandler::openWebUrl(c.url);
        if (c.opens) {
            EXPECT_EQ(opened, Strings{c.url});
            EXPECT_TRUE(logged("desktop host: opening \"" + engine::escapeForLog(c.url) + "\""));
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(logged(std::string("(") + c.reason + ")")) << "refusal logged with its reason";
            EXPECT_TRUE(logged("desktop host: refused to open"));
        }
        WebUrlCheck check = checkWebUrl(c.url);
        EXPECT_EQ(check.allowed, c.opens);
        EXPECT_EQ(check.reason, c.reason);
    }
}

TEST_F(DesktopHostWebUrlTest, LogLinesShowControlBytesEscaped) {
    QBPlatformHandler::openWebUrl("http://x\n\"y\"");
    EXPECT_TRUE(logged("refused to open \"http://x\\n\\\"y\\\"\" (control character)"));
    for (const auto& line : logLines) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

// SDL_OpenURL runs the desktop's opener, "xdg-open", found on PATH: a stand-in put first on PATH
// writes down the arguments it was given. The address, full of what a shell would act on, must
// arrive as one argument, unchanged, and nothing in it may run.
TEST(DesktopHostBrowser, SdlOpenUrlHandsTheAddressOverAsOneArgument) {
    enginetest::TempDir dir;
    const std::string written = dir.file("arguments");
    {
        std::ofstream script(dir.file("xdg-open"));
        script << "#!/bin/sh\n"
               << "{ printf '%s\\n' \"$#\"; printf '%s\\n' \"$@\"; } > '" << written << ".part'\n"
               << "mv '" << written << ".part' '" << written << "'\n";
    }
    ASSERT_EQ(::chmod(dir.file("xdg-open").c_str(), 0755), 0);
    const char* path = std::getenv("PATH");
    enginetest::ScopedEnv env;
    const std::string searched = dir.path() + ":" + (path ? path : "/usr/bin:/bin");
    env.set("PATH", searched.c_str());

    const std::string url = "https://a.example/p?x=$(touch${IFS}" + dir.file("made") + ")&y=`id`;z|w'\"#";
    EXPECT_TRUE(openInBrowser(url));
    // The opener runs on its own; wait (in real time, briefly) for what it writes.
    bool seen = false;
    for (int i = 0; i < 500 && !seen; ++i) {
        seen = std::filesystem::exists(written);
        if (!seen) ::usleep(10000);
    }
    ASSERT_TRUE(seen) << "the stand-in opener was not started";
    std::ifstream in(written);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);
    EXPECT_FALSE(std::filesystem::exists(dir.file("made"))) << "nothing in the address ran";
}
