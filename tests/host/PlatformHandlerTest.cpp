/*
 * Puts fake host methods into the process-wide HostMethods registry, runs the bridge's outgoing
 * calls and compares what reaches the fakes with a table of expectations. callCases() gives the
 * target, arguments and outcome of an operation, and two tests walk it, once with the methods
 * registered and once with none. The observer notes an attempt whether or not a method is found,
 * while received holds just the calls a fake answered, so together they tell a wrong target from a
 * missing one. Other tests cover unusual answers, empty text and operations that must not reach
 * the host.
 */
#include "host/calls/PlatformHandler.h"
#include "host/calls/QBPlatformHandler.h"

#include "engine/HostMethods.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using engine::HostArg;
using engine::HostArgs;
using engine::HostCallRecord;
using engine::HostCallStatus;
using engine::HostMethods;
using engine::HostResult;

namespace {

// The host's class paths and signatures, written out here independently of the code under test.
const std::string kQB = "com/quillbird/playbridge/QBPlatformHandler";
const std::string kPH = "com/quillbird/playbridge/PlatformHandler";
// JNI descriptor of a Java string, joined into the signatures below: "(" + kS + kS + "Z)V" takes
// two strings and a boolean and returns nothing.
const std::string kS = "Ljava/lang/String;";

// An operation's outcome as text: "-" for none, "true"/"false", or the string in brackets.
using Outcome = std::string;
Outcome none() { return "-"; }
// The brackets keep an empty string, "[]", apart from none(), "-", and the text "true" apart from
// the boolean.
Outcome str(const std::string& s) { return "[" + s + "]"; }
Outcome boolean(bool b) { return b ? "true" : "false"; }

// An answer of the string kind that holds no string. This is not the same as HostResult{}, which
// the table uses for methods that return nothing.
HostResult nullString() { return std::optional<std::string>(); }
HostResult someString(const std::string& s) { return std::optional<std::string>(s); }

// One host-calling operation: how to run it, which host method it must reach with which
// arguments, what the fake host answers, and the outcome with and without that host method.
struct CallCase {
    const char* name;
    // Makes the call with fixed arguments and turns its result into text; operations without a
    // result return none(), so one comparison serves them all.
    std::function<Outcome()> run;
    std::string classPath;
    std::string method;
    std::string signature;
    // In the order of the signature. Strings are written as std::string so that the element gets
    // the string kind and not whatever a bare literal would convert to.
    HostArgs expectedArgs;
    HostResult hostAnswer;
    Outcome withHost;
    Outcome withoutHost;
};

// Built on first use, so the class path strings above are already initialized by then, and kept
// for the life of the process, so the returned reference stays valid. A new row is picked up by
// both table tests, which expect exactly one attempt per run; an operation guarded against empty
// text therefore needs non-empty text here.
const std::vector<CallCase>& callCases() {
    static const std::vector<CallCase> cases = {
        {"getAppVersion",
         [] { return str(QBPlatformHandler::getAppVersion()); },
         kQB,
         "getAppVersion",
         "()" + kS,
         {},
         someString("2.4.1"),
         str("2.4.1"),
         str("1.0.0")},
        {"showCommentDialog",
         [] {
             QBPlatformHandler::showCommentDialog("Rate us?");
             return none();
         },
         kQB,
         "showCommentDialog",
         "(" + kS + ")V",
         {std::string("Rate us?")},
         {},
         none(),
         none()},
        {"showShareDialog",
         [] {
             QBPlatformHandler::showShareDialog("Play with me", "https://example.org/g");
             return none();
         },
         kQB,
         "showShareDialog",
         "(" + kS + kS + ")V",
         {std::string("Play with me"), std::string("https://example.org/g")},
         {},
         none(),
         none()},
        {"showWebDialog (forced)",
         [] {
             QBPlatformHandler::showWebDialog("New version", "https://example.org/d", true);
             return none();
         },
         kQB,
         "showWebDialog",
         "(" + kS + kS + "Z)V",
         {std::string("New version"), std::string("https://example.org/d"), true},
         {},
         none(),
         none()},
        {"showWebDialog (optional)",
         [] {
             QBPlatformHandler::showWebDialog("Try this", "https://example.org/a", false);
             return none();
         },
         kQB,
         "showWebDialog",
         "(" + kS + kS + "Z)V",
         {std::string("Try this"), std::string("https://example.org/a"), false},
         {},
         none(),
         none()},
        {"showTipsDialog",
         [] {
             QBPlatformHandler::showTipsDialog("Hello");
             return none();
         },
         kQB,
         "showTipsDialog",
         "(" + kS + ")V",
         {std::string("Hello")},
         {},
         none(),
         none()},
        {"simpleShareGame",
         [] {
             QBPlatformHandler::simpleShareGame("Share me");
             return none();
         },
         kQB,
         "simpleShareGame",
         "(" + kS + ")V",
         {std::string("Share me")},
         {},
         none(),
         none()},
        // UTF-8 bytes reach the host unchanged.
        {"showToast",
         [] {
             QBPlatformHandler::showToast("\xe8\xb5\xb7\xe9\xa3\x9e \xe2\x9c\x88");
             return none();
         },
         kQB,
         "showToast",
         "(" + kS + ")V",
         {std::string("\xe8\xb5\xb7\xe9\xa3\x9e \xe2\x9c\x88")},
         {},
         none(),
         none()},
        {"openWebUrl",
         [] {
             // The ?, & and = signs have to arrive as written, with no escaping added.
             QBPlatformHandler::openWebUrl("https://example.org/x?a=1&b=2");
             return none();
         },
         kQB,
         "openWebUrl",
         "(" + kS + ")V",
         {std::string("https://example.org/x?a=1&b=2")},
         {},
         none(),
         none()},
        {"showExitView",
         [] {
             QBPlatformHandler::showExitView();
             return none();
         },
         kQB,
         "showExitView",
         "()V",
         {},
         {},
         none(),
         none()},
        {"rateAppInStore",
         [] {
             // Called through PlatformHandler, yet its host method belongs to kQB; the other
             // PlatformHandler rows expect kPH.
             PlatformHandler::rateAppInStore();
             return none();
         },
         kQB,
         "rateAppInStore",
         "()V",
         {},
         {},
         none(),
         none()},
        {"loadInterstitial",
         [] {
             PlatformHandler::loadInterstitial();
             return none();
         },
         kPH,
         "loadInterstitial",
         "()V",
         {},
         {},
         none(),
         none()},
        {"showInterstitial",
         [] { return boolean(PlatformHandler::showInterstitial()); },
         kPH,
         "showInterstitial",
         "()Z",
         {},
         HostResult(true),
         boolean(true),
         boolean(false)},
        {"getChannelId",
         [] { return str(PlatformHandler::getChannelId()); },
         kPH,
         "getChannelId",
         "()" + kS,
         {},
         someString("google"),
         str("google"),
         str("quillbird")},
    };
    return cases;
}

using MethodKey = std::tuple<std::string, std::string, std::string>;

// Clears the process-wide registry around each test and records every call attempt it sees.
class PlatformHandlerTest : public ::testing::Test {
protected:
    // Clearing first keeps methods registered elsewhere in the process from answering. The id is
    // kept because TearDown needs it to take the observer out again.
    void SetUp() override {
        HostMethods::getInstance().clearMethods();
        observerId_ = HostMethods::getInstance().addCallObserver(
            [this](const HostCallRecord& call) { attempts.push_back(call); });
    }
    void TearDown() override {
        // The observer and the fakes hold this, so both must be gone from the registry before the
        // fixture is destroyed; a later call would otherwise write into a dead object.
        HostMethods::getInstance().removeCallObserver(observerId_);
        HostMethods::getInstance().clearMethods();
    }

    // Registers a fake that records its arguments under `key` and gives `answer`.
    void registerFake(const MethodKey& key, const HostResult& answer) {
        // ASSERT_TRUE in a helper ends just the helper: a refused registration marks the test
        // failed, but the caller carries on. The key and the answer are captured by value, since
        // some callers pass temporaries.
        ASSERT_TRUE(HostMethods::getInstance().registerStaticMethod(
            std::get<0>(key), std::get<1>(key), std::get<2>(key), [this, key, answer](const HostArgs& args) {
                // operator[] adds the entry on the first call, so received.size() counts the
                // distinct methods reached, not the calls.
                received[key].push_back(args);
                return answer;
            }));
    }

    std::vector<HostCallRecord> attempts;                 // every attempt, found or not
    std::map<MethodKey, std::vector<HostArgs>> received;  // arguments each fake was called with

private:
    int observerId_ = 0;
};

// The other host class, to register look-alike decoys under.
std::string otherClass(const std::string& classPath) { return classPath == kQB ? kPH : kQB; }

TEST_F(PlatformHandlerTest, EachCallReachesExactlyItsHostMethodWithItsArgumentsAndReturnsTheAnswer) {
    // Every host method is present, plus a decoy of each under the other class: an operation that
    // used the wrong class, name or signature would reach a different fake or none.
    for (const CallCase& c : callCases()) {
        // The two showWebDialog rows have the same key, so that fake is registered twice, and
        // registerFake expects both registrations to succeed. Their answers are equal, so it
        // doesn't matter which one takes effect.
        registerFake({c.classPath, c.method, c.signature}, c.hostAnswer);
        registerFake({otherClass(c.classPath), c.method, c.signature}, c.hostAnswer);
    }
    for (const CallCase& c : callCases()) {
        SCOPED_TRACE(c.name);
        received.clear();
        attempts.clear();
        // The decoy gives the same answer as the right method, so this line can't notice a wrong
        // class; the checks on received do that.
        EXPECT_EQ(c.run(), c.withHost);
        const MethodKey key{c.classPath, c.method, c.signature};
        // Size and key are asserted before received[key] is read, because operator[] would add an
        // empty list for a missing key and index 0 would then be out of range.
        ASSERT_EQ(received.size(), 1u) << "reached more than one host method, or none";
        ASSERT_EQ(received.count(key), 1u) << "reached the wrong host method";
        ASSERT_EQ(received[key].size(), 1u);
        EXPECT_EQ(received[key][0], c.expectedArgs);
        ASSERT_EQ(attempts.size(), 1u);
        EXPECT_EQ(attempts[0].status, HostCallStatus::Called);
    }
}

// The attempt's record carries class path, name, signature and arguments even when nothing is
// found, so the target is checked here without any fake. The defaults are the bridge's own, such
// as "1.0.0" for the version and "quillbird" for the channel.
TEST_F(PlatformHandlerTest, WithNoHostMethodsEachCallGivesItsDefaultAndTheLookupIsSeenAsNotFound) {
    for (const CallCase& c : callCases()) {
        SCOPED_TRACE(c.name);
        attempts.clear();
        EXPECT_EQ(c.run(), c.withoutHost);
        ASSERT_EQ(attempts.size(), 1u);
        EXPECT_EQ(attempts[0].status, HostCallStatus::NotFound);
        EXPECT_EQ(attempts[0].classPath, c.classPath);
        EXPECT_EQ(attempts[0].methodName, c.method);
        EXPECT_EQ(attempts[0].signature, c.signature);
        EXPECT_EQ(attempts[0].args, c.expectedArgs);
    }
}

// Null is handled differently by the two string queries: a null version reads as "", while a null
// channel gives "quillbird". A real empty string is passed on by both, and an answer of another
// kind gives the default.
TEST_F(PlatformHandlerTest, ResultsFollowTheHostAnswerIncludingNullAndEmptyStrings) {
    struct Case {
        const char* name;
        MethodKey method;
        HostResult answer;
        std::function<Outcome()> run;
        Outcome expected;
    };
    auto version = [] { return str(QBPlatformHandler::getAppVersion()); };
    auto channel = [] { return str(PlatformHandler::getChannelId()); };
    auto interstitial = [] { return boolean(PlatformHandler::showInterstitial()); };
    const MethodKey versionKey{kQB, "getAppVersion", "()" + kS};
    const MethodKey channelKey{kPH, "getChannelId", "()" + kS};
    const MethodKey interstitialKey{kPH, "showInterstitial", "()Z"};
    const Case cases[] = {
        {"version answered", versionKey, someString("3.0.12"), version, str("3.0.12")},
        {"version null reads as empty", versionKey, nullString(), version, str("")},
        {"version empty stays empty", versionKey, someString(""), version, str("")},
        {"version of the wrong kind keeps the default", versionKey, HostResult(true), version, str("1.0.0")},
        {"channel answered", channelKey, someString("huawei"), channel, str("huawei")},
        {"channel null gives the default", channelKey, nullString(), channel, str("quillbird")},
        {"channel empty is passed on", channelKey, someString(""), channel, str("")},
        {"channel of the wrong kind keeps the default", channelKey, HostResult(false), channel, str("quillbird")},
        {"interstitial shown", interstitialKey, HostResult(true), interstitial, boolean(true)},
        {"interstitial not shown", interstitialKey, HostResult(false), interstitial, boolean(false)},
        {"interstitial of the wrong kind is false", interstitialKey, someString("yes"), interstitial, boolean(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several rows use the same key with different answers, so the previous fake has to go
        // before the next is registered.
        HostMethods::getInstance().clearMethods();
        registerFake(c.method, c.answer);
        EXPECT_EQ(c.run(), c.expected);
    }
}

// The share dialog is held back if either its text or its link is empty. The web dialog, tips,
// toast and address calls pass empty strings on to the host.
TEST_F(PlatformHandlerTest, EmptyTextGuardsOnlyTheCommentShareAndSimpleShareCalls) {
    struct Case {
        const char* name;
        std::function<void()> run;
        MethodKey method;
        std::optional<HostArgs> expectedArgs;  // empty: the host must not be touched at all
    };
    const MethodKey comment{kQB, "showCommentDialog", "(" + kS + ")V"};
    const MethodKey share{kQB, "showShareDialog", "(" + kS + kS + ")V"};
    const MethodKey simple{kQB, "simpleShareGame", "(" + kS + ")V"};
    const MethodKey web{kQB, "showWebDialog", "(" + kS + kS + "Z)V"};
    const MethodKey tips{kQB, "showTipsDialog", "(" + kS + ")V"};
    const MethodKey toast{kQB, "showToast", "(" + kS + ")V"};
    const MethodKey open{kQB, "openWebUrl", "(" + kS + ")V"};
    const std::string e;
    const Case cases[] = {
        {"comment with empty info", [] { QBPlatformHandler::showCommentDialog(""); }, comment, std::nullopt},
        {"share with empty link", [] { QBPlatformHandler::showShareDialog("Join", ""); }, share, std::nullopt},
        {"share with empty text", [] { QBPlatformHandler::showShareDialog("", "https://e.org"); }, share, std::nullopt},
        {"share with both empty", [] { QBPlatformHandler::showShareDialog("", ""); }, share, std::nullopt},
        {"simple share with empty text", [] { QBPlatformHandler::simpleShareGame(""); }, simple, std::nullopt},
        {"web dialog with empty strings", [] { QBPlatformHandler::showWebDialog("", "", false); }, web,
         HostArgs{e, e, false}},
        {"tips with empty text", [] { QBPlatformHandler::showTipsDialog(""); }, tips, HostArgs{e}},
        {"toast with empty text", [] { QBPlatformHandler::showToast(""); }, toast, HostArgs{e}},
        {"open with empty address", [] { QBPlatformHandler::openWebUrl(""); }, open, HostArgs{e}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostMethods::getInstance().clearMethods();
        received.clear();
        attempts.clear();
        registerFake(c.method, HostResult{});
        c.run();
        if (!c.expectedArgs) {
            EXPECT_TRUE(attempts.empty()) << "the host was consulted despite the guard";
            EXPECT_TRUE(received.empty());
        } else {
            ASSERT_EQ(received[c.method].size(), 1u);
            EXPECT_EQ(received[c.method][0], *c.expectedArgs);
        }
    }
}

TEST_F(PlatformHandlerTest, GameCentreOperationsNeverTouchTheHost) {
    // Even a host that offered methods under these names is not consulted.
    for (const char* name : {"initGameCenter", "submitScore", "submitScoreAndShowLB", "showLeadboard"}) {
        // These signatures needn't match what an operation would look up, submitScore taking a
        // number and a string, for instance. An attempt under some other signature would still be
        // noted by the observer, so the check on attempts covers it.
        for (const std::string& sig : {std::string("()V"), "(" + kS + ")V"}) registerFake({kQB, name, sig}, {});
    }
    QBPlatformHandler::initGameCenter();
    QBPlatformHandler::submitScore(120, "board");
    QBPlatformHandler::submitScoreAndShowLB(-1, "");
    QBPlatformHandler::showLeadboard("board");
    EXPECT_TRUE(attempts.empty());
    EXPECT_TRUE(received.empty());
}

}  // namespace
