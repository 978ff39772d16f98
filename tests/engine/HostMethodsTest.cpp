/*
 * Exercises a registry of host methods keyed by class path, method name and signature text. A case
 * registers lambdas, calls them through the void, boolean or string helper and checks what comes
 * back. Where a refusal matters, it is seen from three sides: the helper's return value, captured
 * log lines and the status handed to call observers. Each case builds its own registry, so no
 * registration carries over, while the lambdas write into locals of the test to show whether and
 * in what order they ran.
 */
#include "engine/HostMethods.h"

#include "engine/Log.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::HostArgs;
using engine::HostCallRecord;
using engine::HostCallStatus;
using engine::HostMethods;
using engine::HostResult;
using engine::HostSignature;
using engine::HostType;

namespace {

// The two class paths differ only in the last part, so a lookup under the wrong one is a near
// miss. The slashes are part of the key: the dotted spelling finds nothing.
const std::string kQB = "com/quillbird/playbridge/QBPlatformHandler";
const std::string kPH = "com/quillbird/playbridge/PlatformHandler";
// The semicolon ends the type, so codes can be joined without a separator: "(" + kStr + kStr +
// "Z)V" reads as two strings and a boolean.
const std::string kStr = "Ljava/lang/String;";

using testsupport::LogCapture;

// Parsing has to use up the whole text. "()" fails because no return type follows the parentheses,
// and "()VV" fails because a character is left over after a complete return type.
TEST(HostSignatureTest, ParsesSupportedCodesAndRejectsTheRest) {
    struct Case {
        const char* text;
        bool ok;
        // In rows with ok false, params and ret are only fillers, since the loop moves on before
        // comparing them.
        std::vector<HostType> params;
        HostType ret;
    };
    const Case cases[] = {
        {"()V", true, {}, HostType::Void},
        {"()Z", true, {}, HostType::Boolean},
        {"()Ljava/lang/String;", true, {}, HostType::String},
        {"(Ljava/lang/String;)V", true, {HostType::String}, HostType::Void},
        {"(Ljava/lang/String;Ljava/lang/String;Z)V",
         true,
         {HostType::String, HostType::String, HostType::Boolean},
         HostType::Void},
        {"(ZZ)Z", true, {HostType::Boolean, HostType::Boolean}, HostType::Boolean},
        {"", false, {}, HostType::Void},
        {"V", false, {}, HostType::Void},
        {"()", false, {}, HostType::Void},
        {"(V)V", false, {}, HostType::Void},                   // void is no parameter
        {"(I)V", false, {}, HostType::Void},                   // ints are not offered
        {"(Ljava/lang/Object;)V", false, {}, HostType::Void},  // only strings among objects
        {"(Ljava/lang/String)V", false, {}, HostType::Void},   // missing ';'
        {"(Z", false, {}, HostType::Void},
        {"()VV", false, {}, HostType::Void},
        {"()Ljava/lang/String;x", false, {}, HostType::Void},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto sig = HostSignature::parse(c.text);
        // An ASSERT, because the lines below dereference sig; a mismatch ends the test and the
        // later rows are not tried.
        ASSERT_EQ(sig.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(sig->parameters, c.params);
        EXPECT_EQ(sig->returnType, c.ret);
    }
}

TEST(HostMethodsTest, LookupNeedsClassMethodAndSignatureToMatchExactly) {
    HostMethods reg;
    ASSERT_TRUE(
        reg.registerStaticMethod(kQB, "showToast", "(" + kStr + ")V", [](const HostArgs&) { return HostResult{}; }));
    struct Case {
        std::string cls, method, sig;
        bool found;
    };
    // Each row after the first changes one part of the registered key, so a failure points at the
    // part that was compared too loosely.
    const Case cases[] = {
        {kQB, "showToast", "(" + kStr + ")V", true},
        {kPH, "showToast", "(" + kStr + ")V", false},  // other class
        {"com.quillbird.playbridge.QBPlatformHandler", "showToast", "(" + kStr + ")V", false},
        {kQB, "showtoast", "(" + kStr + ")V", false},  // case matters
        {kQB, "showToast", "()V", false},              // other parameters
        {kQB, "showToast", "(" + kStr + ")Z", false},  // other return
        {kQB, "showTipsDialog", "(" + kStr + ")V", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls + " " + c.method + " " + c.sig);
        auto info = reg.getStaticMethodInfo(c.cls, c.method, c.sig);
        ASSERT_EQ(info.has_value(), c.found);
        // The call has to agree with the lookup, so it returns true for the first row alone.
        EXPECT_EQ(reg.callStaticVoidMethod(c.cls, c.method, c.sig, {std::string("hi")}), c.found);
        if (!c.found) continue;
        EXPECT_EQ(info->classPath, c.cls);
        EXPECT_EQ(info->methodName, c.method);
        EXPECT_EQ(info->parsed.parameters, std::vector<HostType>{HostType::String});
    }
}

TEST(HostMethodsTest, EachReturnKindComesBackAndMissingMethodsGiveNothing) {
    HostMethods reg;
    std::vector<std::string> shownWeb;
    // The lambda reads its arguments with std::get and no check of its own. It relies on the
    // registry having matched count and kinds to the signature first; a wrong kind would make
    // std::get throw.
    reg.registerStaticMethod(kQB, "showWebDialog", "(" + kStr + kStr + "Z)V", [&](const HostArgs& a) {
        shownWeb.push_back(std::get<std::string>(a[0]) + "|" + std::get<std::string>(a[1]) + "|" +
                           (std::get<bool>(a[2]) ? "force" : "optional"));
        return HostResult{};
    });
    reg.registerStaticMethod(kPH, "showInterstitial", "()Z", [](const HostArgs&) { return HostResult{true}; });
    // A string result travels as an optional string, which lets a host null be told apart from an
    // empty string.
    reg.registerStaticMethod(kQB, "getAppVersion", "()" + kStr,
                             [](const HostArgs&) { return HostResult{std::optional<std::string>("2.3.1")}; });
    reg.registerStaticMethod(kPH, "getChannelId", "()" + kStr,
                             [](const HostArgs&) { return HostResult{std::optional<std::string>()}; });

    // The strings are built explicitly because a bare literal is a pointer, which can convert to
    // bool when a variant picks its alternative.
    EXPECT_TRUE(reg.callStaticVoidMethod(kQB, "showWebDialog", "(" + kStr + kStr + "Z)V",
                                         {std::string("new version"), std::string("http://x/a"), true}));
    EXPECT_EQ(shownWeb, std::vector<std::string>{"new version|http://x/a|force"});

    EXPECT_EQ(reg.callStaticBooleanMethod(kPH, "showInterstitial", "()Z"), std::optional<bool>(true));

    // Two optionals are nested here: the outer one says whether the call gave a usable result, the
    // inner one holds the string or the host's null.
    auto version = reg.callStaticStringMethod(kQB, "getAppVersion", "()" + kStr);
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(*version, std::optional<std::string>("2.3.1"));

    auto channel = reg.callStaticStringMethod(kPH, "getChannelId", "()" + kStr);
    ASSERT_TRUE(channel.has_value()) << "found";
    EXPECT_FALSE(channel->has_value()) << "host returned null";

    // The same calls against an empty registry: each helper says nothing was found.
    HostMethods empty;
    EXPECT_FALSE(empty.callStaticVoidMethod(kQB, "showExitView", "()V"));
    EXPECT_FALSE(empty.callStaticBooleanMethod(kPH, "showInterstitial", "()Z").has_value());
    EXPECT_FALSE(empty.callStaticStringMethod(kQB, "getAppVersion", "()" + kStr).has_value());
}

TEST(HostMethodsTest, ArgumentsOrHelperNotMatchingTheSignatureAreRefusedWithoutRunning) {
    HostMethods reg;
    // Shared by both lambdas, so one counter proves that none of the refused calls reached an
    // implementation.
    int runs = 0;
    const std::string shareSig = "(" + kStr + kStr + ")V";
    reg.registerStaticMethod(kQB, "showShareDialog", shareSig, [&](const HostArgs&) {
        ++runs;
        return HostResult{};
    });
    reg.registerStaticMethod(kPH, "showInterstitial", "()Z", [&](const HostArgs&) {
        ++runs;
        return HostResult{true};
    });

    struct Case {
        const char* what;
        HostArgs args;
    };
    // The signature takes two strings. The last row has the right count but the wrong kind in
    // second place, so checking the count alone would let it through.
    const Case cases[] = {
        {"no arguments", {}},
        {"one too few", {std::string("text")}},
        {"one too many", {std::string("a"), std::string("b"), std::string("c")}},
        {"bool where a string belongs", {std::string("a"), true}},
    };
    // Created after the registrations, so the count below covers the calls alone.
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(reg.callStaticVoidMethod(kQB, "showShareDialog", shareSig, c.args));
    }
    // A helper whose return kind differs from the signature's.
    EXPECT_FALSE(reg.callStaticBooleanMethod(kQB, "showShareDialog", shareSig, {std::string("a"), std::string("b")})
                     .has_value());
    // Even the void helper refuses a boolean method instead of running it and discarding the
    // result.
    EXPECT_FALSE(reg.callStaticVoidMethod(kPH, "showInterstitial", "()Z"));
    EXPECT_FALSE(reg.callStaticStringMethod(kPH, "showInterstitial", "()Z").has_value());

    EXPECT_EQ(runs, 0);
    // Four argument cases and three mismatched helpers make seven lines.
    EXPECT_EQ(log.lines.size(), std::size(cases) + 3) << "one log line per refused call";
    // The properly formed call still works.
    EXPECT_TRUE(reg.callStaticVoidMethod(kQB, "showShareDialog", shareSig, {std::string("a"), std::string("b")}));
    EXPECT_EQ(runs, 1);
}

// Here signature and helper agree and only the implementation's result is wrong, which can be
// known only after it has run. Nothing is converted: false does not become a null string, and an
// empty result does not become false.
TEST(HostMethodsTest, ResultOfTheWrongKindIsDropped) {
    HostMethods reg;
    reg.registerStaticMethod(kQB, "getAppVersion", "()" + kStr, [](const HostArgs&) { return HostResult{false}; });
    reg.registerStaticMethod(kPH, "showInterstitial", "()Z", [](const HostArgs&) { return HostResult{}; });
    std::vector<HostCallStatus> statuses;
    reg.addCallObserver([&](const HostCallRecord& r) { statuses.push_back(r.status); });
    LogCapture log;
    EXPECT_FALSE(reg.callStaticStringMethod(kQB, "getAppVersion", "()" + kStr).has_value());
    EXPECT_FALSE(reg.callStaticBooleanMethod(kPH, "showInterstitial", "()Z").has_value());
    EXPECT_EQ(statuses, (std::vector<HostCallStatus>{HostCallStatus::BadResult, HostCallStatus::BadResult}));
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(HostMethodsTest, RegistrationRefusesUnsupportedSignaturesAndEmptyImplementations) {
    HostMethods reg;
    LogCapture log;
    EXPECT_FALSE(
        reg.registerStaticMethod(kQB, "submitScore", "(I" + kStr + ")V", [](const HostArgs&) { return HostResult{}; }));
    // The signature is valid, so the empty implementation alone causes this refusal.
    EXPECT_FALSE(reg.registerStaticMethod(kQB, "showExitView", "()V", nullptr));
    EXPECT_EQ(reg.methodCount(), 0u);
    EXPECT_EQ(log.lines.size(), 2u);

    // Registering again under the same names replaces the implementation.
    reg.registerStaticMethod(kPH, "showInterstitial", "()Z", [](const HostArgs&) { return HostResult{false}; });
    // The first implementation answers false and the second true, so a count of one together with
    // a true answer shows replacement, not a second entry or an ignored call.
    reg.registerStaticMethod(kPH, "showInterstitial", "()Z", [](const HostArgs&) { return HostResult{true}; });
    EXPECT_EQ(reg.methodCount(), 1u);
    EXPECT_EQ(reg.callStaticBooleanMethod(kPH, "showInterstitial", "()Z"), std::optional<bool>(true));

    EXPECT_TRUE(reg.unregisterStaticMethod(kPH, "showInterstitial", "()Z"));
    EXPECT_FALSE(reg.unregisterStaticMethod(kPH, "showInterstitial", "()Z"));
    EXPECT_FALSE(reg.getStaticMethodInfo(kPH, "showInterstitial", "()Z").has_value());
}

TEST(HostMethodsTest, ObserversSeeEveryAttemptWithArgumentsAndOutcome) {
    HostMethods reg;
    reg.registerStaticMethod(kQB, "showToast", "(" + kStr + ")V", [](const HostArgs&) { return HostResult{}; });
    reg.registerStaticMethod(kPH, "showInterstitial", "()Z", [](const HostArgs&) { return HostResult{true}; });

    // Keeps copies of the records, so they can be examined after the calls have returned.
    std::vector<HostCallRecord> seen;
    int id = reg.addCallObserver([&](const HostCallRecord& r) { seen.push_back(r); });

    reg.callStaticVoidMethod(kQB, "showToast", "(" + kStr + ")V", {std::string("dice_once_more")});
    reg.callStaticVoidMethod(kQB, "showToast", "(" + kStr + ")V", {std::string("")});
    reg.callStaticBooleanMethod(kPH, "showInterstitial", "()Z");
    reg.callStaticVoidMethod(kQB, "showExitView", "()V");                   // not registered
    reg.callStaticVoidMethod(kQB, "showToast", "(" + kStr + ")V", {true});  // refused

    struct Expect {
        std::string method;
        HostCallStatus status;
        std::string line;
    };
    // The description holds the method name and the arguments, strings in quotes and booleans
    // bare. It does not show the outcome, so the status is compared separately.
    const Expect expected[] = {
        {"showToast", HostCallStatus::Called, "host showToast \"dice_once_more\""},
        {"showToast", HostCallStatus::Called, "host showToast \"\""},
        {"showInterstitial", HostCallStatus::Called, "host showInterstitial"},
        {"showExitView", HostCallStatus::NotFound, "host showExitView"},
        {"showToast", HostCallStatus::ArgumentMismatch, "host showToast true"},
    };
    // Must hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].methodName, expected[i].method);
        EXPECT_EQ(seen[i].status, expected[i].status);
        EXPECT_EQ(engine::describeHostCall(seen[i]), expected[i].line);
    }
    // Index 2 is the boolean call, the one attempt here whose result carries a value.
    EXPECT_EQ(seen[2].classPath, kPH);
    EXPECT_EQ(std::get<bool>(seen[2].result), true);

    // An id works for one removal; after that the method can still be called, but the list stays
    // at five records.
    EXPECT_TRUE(reg.removeCallObserver(id));
    EXPECT_FALSE(reg.removeCallObserver(id));
    reg.callStaticBooleanMethod(kPH, "showInterstitial", "()Z");
    EXPECT_EQ(seen.size(), std::size(expected));
}

// The registry must allow calls and removals while one of its methods is running. A plain lock
// held during the call would block the nested lookup.
TEST(HostMethodsTest, MethodMayReenterTheRegistry) {
    HostMethods reg;
    std::vector<std::string> order;
    // The host's share sheet asks for the app version while it runs, then removes itself.
    reg.registerStaticMethod(kQB, "getAppVersion", "()" + kStr, [&](const HostArgs&) {
        order.push_back("version");
        return HostResult{std::optional<std::string>("1.2.0")};
    });
    reg.registerStaticMethod(kQB, "simpleShareGame", "(" + kStr + ")V", [&](const HostArgs& a) {
        auto v = reg.callStaticStringMethod(kQB, "getAppVersion", "()" + kStr);
        order.push_back("share " + std::get<std::string>(a[0]) + " " + v->value());
        // Removes the entry whose lambda is executing. The next line still uses the captured
        // order, so the running lambda has to outlive its entry in the registry.
        reg.unregisterStaticMethod(kQB, "simpleShareGame", "(" + kStr + ")V");
        order.push_back("still running");
        return HostResult{};
    });
    EXPECT_TRUE(reg.callStaticVoidMethod(kQB, "simpleShareGame", "(" + kStr + ")V", {std::string("Tarrow")}));
    // "version" comes first because the nested call finishes before the share text is put
    // together.
    EXPECT_EQ(order, (std::vector<std::string>{"version", "share Tarrow 1.2.0", "still running"}));
    EXPECT_FALSE(reg.callStaticVoidMethod(kQB, "simpleShareGame", "(" + kStr + ")V", {std::string("again")}));
}

}  // namespace
