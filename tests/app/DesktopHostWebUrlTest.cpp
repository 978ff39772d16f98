// openWebUrl: which addresses reach the browser (as the second argument of "xdg-open", never
// through a shell) and which are refused with a log line; and the real launcher.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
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
        launches.clear();
        logLines.clear();
        QBPlatformHandler::openWebUrl(c.url);
        if (c.opens) {
            EXPECT_EQ(launches, (std::vector<Strings>{{"xdg-open", c.url}}));
            EXPECT_TRUE(logged("desktop host: opening \"" + engine::escapeForLog(c.url) + "\""));
        } else {
            EXPECT_TRUE(launches.empty());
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

TEST(DesktopHostLauncher, StartsProgramsFromAnArgumentVectorWithoutAShell) {
    enginetest::TempDir dir;
    const std::string made = dir.file("made by touch");
    // The space and the ';' reach touch as one argument: a shell would have split them.
    EXPECT_TRUE(spawnProgram({"touch", made + ";false"}));
    EXPECT_FALSE(spawnProgram({"tarrow-no-such-program-here"}));
    EXPECT_FALSE(spawnProgram({}));
    // touch runs on its own; wait (in real time, briefly) for the file it makes.
    bool seen = false;
    for (int i = 0; i < 200 && !seen; ++i) {
        seen = std::filesystem::exists(made + ";false");
        if (!seen) ::usleep(10000);
    }
    EXPECT_TRUE(seen) << "the file named by the one argument appeared";
    EXPECT_FALSE(std::filesystem::exists(made)) << "nothing split the argument at ';'";
    EXPECT_EQ(browserCommand("https://a.example"), (Strings{"xdg-open", "https://a.example"}));
}
