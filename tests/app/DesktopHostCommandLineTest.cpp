// The desktop host's options (--channel, --store-url, --config-url) and the host main() registers
// from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildConfig.h"
#include "app/CommandLine.h"
#include "app/DesktopHost.h"
#include "host/calls/PlatformHandler.h"
#include "host/calls/QBPlatformHandler.h"
#include "tests/support/EngineFixture.h"

namespace {

// Feeds argument lists to parseCommandLine, then hands the parsed Options to registerDesktopHost
// and reads them back through the static calls the game itself uses. The registered host outlives
// the function that registers it, so TearDown releases it before the engine fixture goes down,
// even when a test stops early at a failed assertion. One test also releases the host itself, so
// releaseDesktopHost runs a second time there with nothing registered.
class DesktopHostCommandLineTest : public testsupport::EngineFixture {
protected:
    void TearDown() override {
        releaseDesktopHost();
        EngineFixture::TearDown();
    }
};

}  // namespace

TEST_F(DesktopHostCommandLineTest, OptionsAreCheckedAndKept) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    // The refused rows cover an empty value, a space, path characters, a 65-character name, a
    // missing value and addresses that are not web pages; "-x" must not pass as an address either.
    const Case cases[] = {
        {{"--channel", "google"}, true},
        {{"--channel", "huawei_cn-2.0"}, true},
        {{"--channel", ""}, false},
        {{"--channel", "a b"}, false},
        {{"--channel", "x/../y"}, false},
        {{"--channel", std::string(65, 'c')}, false},
        {{"--channel"}, false},
        {{"--store-url", "https://store.example/app"}, true},
        {{"--store-url", "file:///etc/passwd"}, false},
        {{"--store-url", "-x"}, false},
        {{"--config-url", "http://127.0.0.1:8080/tarrow.json"}, true},
        {{"--config-url", "javascript:alert(1)"}, false},
    };
    for (const Case& c : cases) {
        // The row with a lone "--channel" has no args[1], so the size is checked before the value
        // is added to the trace.
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " '" + c.args[1] + "'" : ""));
        ParseResult r = parseCommandLine(c.args);
        EXPECT_EQ(r.options.has_value(), c.ok) << r.error;
    }
    ParseResult all = parseCommandLine(
        {"--channel", "google", "--store-url", "https://s.example/a", "--config-url", "https://c.example/t.json"});
    // Stops here if parsing failed, because the lines below dereference the optional.
    ASSERT_TRUE(all.options);
    EXPECT_EQ(all.options->channelId, std::optional<std::string>("google"));
    EXPECT_EQ(all.options->storeUrl, "https://s.example/a");
    EXPECT_EQ(all.options->configUrl, "https://c.example/t.json");
    // An empty argument list is valid and leaves the channel unset, which differs from an empty
    // channel name, refused above.
    EXPECT_EQ(parseCommandLine({}).options->channelId, std::nullopt);
    const std::string usage = usageText();
    for (const char* name : {"--channel ID", "--store-url URL", "--config-url URL"}) {
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    }
}

TEST_F(DesktopHostCommandLineTest, TheRegisteredHostAnswersFromTheOptions) {
    Options options = *parseCommandLine({"--channel", "google", "--store-url", "https://s.example/a"}).options;
    DesktopHost& host = registerDesktopHost(options);
    EXPECT_EQ(PlatformHandler::getChannelId(), "google");
    EXPECT_EQ(host.settings().storeUrl, "https://s.example/a");
    EXPECT_FALSE(PlatformHandler::showInterstitial());

    // Registers again without a release in between: the second host takes over, and "google" from
    // the first must not linger.
    registerDesktopHost(Options{});
    EXPECT_EQ(PlatformHandler::getChannelId(), "quillbird") << "no --channel: null, so the default channel";
    EXPECT_EQ(QBPlatformHandler::getAppVersion(), TARROW_VERSION);
    releaseDesktopHost();
    EXPECT_EQ(QBPlatformHandler::getAppVersion(), "1.0.0") << "released: nothing registered";
}
