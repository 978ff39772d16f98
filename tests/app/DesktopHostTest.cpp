// The desktop host through the host-method registry: what each call shows or answers, what its
// buttons do when tapped on the virtual clock, toasts, the back key, and the dialogs' place above
// the game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/HostMethods.h"
#include "engine/Scene.h"
#include "host/calls/PlatformHandler.h"
#include "host/calls/QBPlatformHandler.h"
#include "tests/app/DesktopHostTestSupport.h"

using namespace engine;
using hosttest::DesktopHostFixture;
using hosttest::kStoreUrl;
using Strings = std::vector<std::string>;

namespace {

// The host classes, spelled out here rather than taken from the code under test.
const std::string kQB = "com/quillbird/playbridge/QBPlatformHandler";
const std::string kPH = "com/quillbird/playbridge/PlatformHandler";

// Adds nothing to the shared fixture; the host, the overlay and the recorders (opened, comments,
// shares, clipboard, logLines) come from there, and the subclass gives these tests their own suite
// name.
class DesktopHostTest : public DesktopHostFixture {};

}  // namespace

// The count and the lookups work together: 13 distinct rows all found in a registry of exactly 13
// methods means none is missing and none is extra. A method added to the host therefore needs a
// row here.
TEST_F(DesktopHostTest, RegistersEveryHostMethodUnderItsExactNamesAndUnregistersAtTheEnd) {
    struct Name {
        // A reference is enough because kQB and kPH live as long as the program.
        const std::string& cls;
        const char* method;
        // JNI notation: parameter types in brackets, then the return type.
        // "(Ljava/lang/String;Ljava/lang/String;Z)V" takes two strings and a boolean and returns
        // nothing. A lookup with a different signature is a lookup of a different method.
        const char* signature;
    };
    const Name names[] = {
        {kQB, "getAppVersion", "()Ljava/lang/String;"},
        {kQB, "showCommentDialog", "(Ljava/lang/String;)V"},
        {kQB, "showShareDialog", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {kQB, "showWebDialog", "(Ljava/lang/String;Ljava/lang/String;Z)V"},
        {kQB, "showTipsDialog", "(Ljava/lang/String;)V"},
        {kQB, "simpleShareGame", "(Ljava/lang/String;)V"},
        {kQB, "showToast", "(Ljava/lang/String;)V"},
        {kQB, "openWebUrl", "(Ljava/lang/String;)V"},
        {kQB, "showExitView", "()V"},
        {kQB, "rateAppInStore", "()V"},
        {kPH, "loadInterstitial", "()V"},
        {kPH, "showInterstitial", "()Z"},
        {kPH, "getChannelId", "()Ljava/lang/String;"},
    };
    HostMethods& registry = HostMethods::getInstance();
    EXPECT_EQ(registry.methodCount(), std::size(names));
    for (const Name& n : names) {
        EXPECT_TRUE(registry.getStaticMethodInfo(n.cls, n.method, n.signature)) << n.method;
    }
    // Destroying the host must take its methods out of the registry. The count of zero also shows
    // that nothing besides the host had registered any.
    host.reset();
    EXPECT_EQ(registry.methodCount(), 0u);
    EXPECT_EQ(QBPlatformHandler::getAppVersion(), "1.0.0") << "without a host the game's default is back";
}

TEST_F(DesktopHostTest, AnswersTheVersionTheChannelAndNoAdvertisements) {
    EXPECT_EQ(QBPlatformHandler::getAppVersion(), TARROW_VERSION);
    EXPECT_EQ(PlatformHandler::getChannelId(), "quillbird") << "no --channel: the host answers null";
    // Asks the registry directly, because getChannelId() has already turned null into the default.
    // The outer optional is set, so the call was answered; the inner one is empty, so the answer
    // was null.
    EXPECT_EQ(HostMethods::getInstance().callStaticStringMethod(kPH, "getChannelId", "()Ljava/lang/String;"),
              std::optional<std::optional<std::string>>(std::optional<std::string>()));

    DesktopHost::Settings withChannel = settingsWith(kStoreUrl);
    withChannel.channelId = "google";
    // Replaces the fixture's host, so the channel must come from the new settings.
    makeHost(withChannel);
    EXPECT_EQ(PlatformHandler::getChannelId(), "google");

    // This call returns nothing, so its log line is the evidence that it reached the host; the
    // checks below make sure that neither a dialog, a toast nor a browser page came of it.
    PlatformHandler::loadInterstitial();
    EXPECT_FALSE(PlatformHandler::showInterstitial());
    EXPECT_TRUE(overlay()->getDialogs().empty());
    EXPECT_EQ(overlay()->getToast(), nullptr);
    EXPECT_TRUE(logged("loadInterstitial: no advertisement network"));
    EXPECT_TRUE(logged("showInterstitial: no advertisement network"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(DesktopHostTest, EachDialogShowsItsTextsAndButtons) {
    struct Case {
        const char* what;
        // Held as a function so that each dialog opens inside the loop, one at a time, and not
        // while the table is being built.
        std::function<void()> call;
        const char* name;
        const char* title;
        const char* message;
        Strings buttons;
        // Part of a line is enough: the forced row gives just the address and the word after it.
        const char* logLine;
    };
    const Case cases[] = {
        {"rating",
         [] { QBPlatformHandler::showCommentDialog("Enjoying the race?"); },
         "rating",
         "Rate Tarrow",
         "Enjoying the race?",
         {"Rate", "Later"},
         "desktop host: rating dialog \"Enjoying the race?\""},
        {"share",
         [] { QBPlatformHandler::showShareDialog("Fly with me", "https://tarrow.example/get"); },
         "share",
         "Share Tarrow",
         "Fly with me\nhttps://tarrow.example/get",
         {"Share", "Later"},
         "desktop host: share dialog \"Fly with me\" \"https://tarrow.example/get\""},
        {"update",
         [] { QBPlatformHandler::showWebDialog("Version 2 is out", "https://tarrow.example/dl", false); },
         "web",
         "",
         "Version 2 is out",
         {"Open", "Cancel"},
         "desktop host: web dialog \"Version 2 is out\" \"https://tarrow.example/dl\""},
        {"forced update",
         [] { QBPlatformHandler::showWebDialog("Update now", "https://tarrow.example/dl", true); },
         "web",
         "",
         "Update now",
         {"Open"},
         "\"https://tarrow.example/dl\" forced"},
        {"tips",
         [] { QBPlatformHandler::showTipsDialog("Sixes fly again"); },
         "tips",
         "",
         "Sixes fly again",
         {"OK"},
         "desktop host: tips dialog \"Sixes fly again\""},
        {"exit",
         [] { QBPlatformHandler::showExitView(); },
         "exit",
         "",
         "Quit?",
         {"Yes", "No"},
         "desktop host: exit view"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a line logged by an earlier row could satisfy the check for this one.
        logLines.clear();
        c.call();
        HostDialog* d = overlay()->getTopDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getDialogName(), c.name);
        // A dialog without a title may have no title label at all; that counts as "" and matches
        // the rows with an empty title.
        EXPECT_EQ(d->getTitleLabel() ? d->getTitleLabel()->getString() : "", c.title);
        EXPECT_EQ(d->getMessageLabel()->getString(), c.message);
        EXPECT_EQ(d->getButtonTitles(), c.buttons);
        EXPECT_TRUE(logged(c.logLine));
        EXPECT_TRUE(d->isRunning()) << "on the stage, above the scene";
        // Closed before the next row, so that getTopDialog() there can only return that row's own
        // dialog.
        d->close();
        EXPECT_TRUE(overlay()->getDialogs().empty());
    }
}

// Each row opens a dialog, taps one button and compares all the recorders, so an effect that
// should not happen fails as surely as a missing one. "rating Later", for example, expects no page
// opened and no rating reported.
TEST_F(DesktopHostTest, TappingTheButtonsDoesWhatTheyName) {
    struct Case {
        const char* what;
        std::function<void()> call;
        // Index into the dialog's titles from the left of the list: for the exit view 0 is "Yes"
        // and 1 is "No".
        std::size_t button;
        Strings opened;  // addresses handed to the browser
        int comments;
        Strings shares;
        Strings clipboard;
        // True just for the forced update, which opens its page but stays up, so the player cannot
        // get past it by tapping Open.
        bool staysOpen;
        bool ends;
    };
    const std::string shareText = "Fly with me\nhttps://tarrow.example/get";
    // "exit Yes" has to stay last. It ends the director and nothing in the loop undoes that, so a
    // row after it would find isEnded() true and fail. The bad address row shows that the dialog
    // still closes when its page is refused.
    const Case cases[] = {
        {"Rate", [] { QBPlatformHandler::showCommentDialog("Rate us"); }, 0, {kStoreUrl}, 1, {}, {}, false, false},
        {"rating Later", [] { QBPlatformHandler::showCommentDialog("Rate us"); }, 1, {}, 0, {}, {}, false, false},
        {"Share",
         [] { QBPlatformHandler::showShareDialog("Fly with me", "https://tarrow.example/get"); },
         0,
         {},
         0,
         {shareText},
         {shareText},
         false,
         false},
        {"share Later",
         [] { QBPlatformHandler::showShareDialog("Fly with me", "https://tarrow.example/get"); },
         1,
         {},
         0,
         {},
         {},
         false,
         false},
        {"Open",
         [] { QBPlatformHandler::showWebDialog("New", "https://tarrow.example/dl", false); },
         0,
         {"https://tarrow.example/dl"},
         0,
         {},
         {},
         false,
         false},
        {"Cancel",
         [] { QBPlatformHandler::showWebDialog("New", "https://tarrow.example/dl", false); },
         1,
         {},
         0,
         {},
         {},
         false,
         false},
        {"forced Open",
         [] { QBPlatformHandler::showWebDialog("New", "https://tarrow.example/dl", true); },
         0,
         {"https://tarrow.example/dl"},
         0,
         {},
         {},
         true,
         false},
        {"web dialog with a bad address",
         [] { QBPlatformHandler::showWebDialog("New", "file:///etc/passwd", false); },
         0,
         {},
         0,
         {},
         {},
         false,
         false},
        {"tips OK", [] { QBPlatformHandler::showTipsDialog("Hello"); }, 0, {}, 0, {}, {}, false, false},
        {"exit No", [] { QBPlatformHandler::showExitView(); }, 1, {}, 0, {}, {}, false, false},
        {"exit Yes", [] { QBPlatformHandler::showExitView(); }, 0, {}, 0, {}, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorders belong to the fixture and keep growing, so each row starts them from empty
        // to compare whole lists.
        opened.clear();
        comments = 0;
        shares.clear();
        clipboard.clear();
        c.call();
        // Fetched before settling and tapped afterwards, so the dialog must stay alive through
        // those steps.
        HostDialog* d = overlay()->getTopDialog();
        settle();
        tapButton(d, c.button);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(comments, c.comments);
        EXPECT_EQ(shares, c.shares);
        EXPECT_EQ(clipboard, c.clipboard);
        EXPECT_EQ(overlay()->getDialogs().size(), c.staysOpen ? 1u : 0u);
        EXPECT_EQ(director()->isEnded(), c.ends);
        // Clears away the forced dialog, which its own button leaves open, so that the next row
        // starts with none.
        for (HostDialog* open : overlay()->getDialogs()) open->close();
    }
}

// A rating is reported only once the store page has really opened. The two failures differ in the
// recorder: with no page set the browser is never asked, while a browser that fails still leaves
// the attempted address in opened.
TEST_F(DesktopHostTest, RateWithoutAStorePageOrABrowserReportsNothing) {
    makeHost(settingsWith(""));
    QBPlatformHandler::showCommentDialog("Rate us");
    settle();
    tapButton(overlay()->getTopDialog(), 0);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(comments, 0) << "nothing was rated";
    EXPECT_EQ(overlay()->getToastText(), "No store page is set");
    // The direct call shows no dialog first, yet it must refuse in the same way and leave a log
    // line.
    PlatformHandler::rateAppInStore();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(logged("no store page is set"));

    makeHost(settingsWith(kStoreUrl));
    // Makes the recorded browser hook report failure; the address is still noted, hence the size
    // of 1 below.
    browserWorks = false;
    QBPlatformHandler::showCommentDialog("Rate us");
    settle();
    tapButton(overlay()->getTopDialog(), 0);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(comments, 0) << "the store page did not open";
    EXPECT_TRUE(logged("the browser could not be started"));

    browserWorks = true;
    PlatformHandler::rateAppInStore();
    // Looks at the last entry because opened still holds the address from the failed attempt.
    EXPECT_EQ(opened.back(), kStoreUrl);
}

TEST_F(DesktopHostTest, SimpleShareCopiesAndSaysSo) {
    // Unlike the share dialog, this copies at once, with no button to tap.
    QBPlatformHandler::simpleShareGame("Join the race");
    EXPECT_EQ(clipboard, Strings{"Join the race"});
    EXPECT_EQ(overlay()->getToastText(), "Copied to the clipboard");
    EXPECT_TRUE(logged("desktop host: copied to the clipboard: \"Join the race\""));
}

TEST_F(DesktopHostTest, ToastsShowForTwoSecondsNearTheBottomAndTheNewestReplacesTheOld) {
    QBPlatformHandler::showToast("dice once more");
    Node* first = overlay()->getToast();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(overlay()->getToastText(), "dice once more");
    const Rect box = first->getBoundingBox();
    // Design y runs upwards, so a top edge below a quarter of the height puts the whole box in the
    // lowest quarter.
    EXPECT_LT(box.getMaxY(), director()->getWinSize().height / 4) << "near the bottom";
    EXPECT_NEAR(box.getMidX(), director()->getWinSize().width / 2, 1.0f);

    // Timeline: the first toast appears at 0 s and the second at 1.0 s. After the next step, at
    // 2.9 s, the first one's time has run out but the second is only 1.9 s old and must still
    // show; at 3.1 s it is 2.1 s old and gone. A timer left over from the first toast would remove
    // the second too early.
    engine().stepFor(1.0f);
    QBPlatformHandler::showToast("blocked by planes");
    EXPECT_EQ(overlay()->getToastText(), "blocked by planes");
    // No dialog is open, so the single child is the new toast. The pointer first is not used after
    // this point.
    EXPECT_EQ(overlay()->getChildrenCount(), 1u) << "the old toast is gone";
    engine().stepFor(1.9f);
    EXPECT_EQ(overlay()->getToastText(), "blocked by planes") << "its own two seconds";
    engine().stepFor(0.2f);
    EXPECT_EQ(overlay()->getToast(), nullptr);
    EXPECT_EQ(overlay()->getToastText(), "");

    QBPlatformHandler::showToast("");
    EXPECT_EQ(overlay()->getToast(), nullptr) << "an empty notice shows nothing";
}

TEST_F(DesktopHostTest, DialogsStayAboveTheGameAndKeepItsInputAway) {
    int sceneTouches = 0, sceneBacks = 0;
    // Puts a node the size of the whole design, at z-order 100, into a scene and counts the input
    // that reaches it. The listeners follow scene graph order, so they hear only what the dialogs
    // above let through.
    auto sceneInput = [&](Scene* s) {
        RefPtr<Node> catcher = Node::create();
        catcher->setContentSize(director()->getWinSize());
        auto touch = EventListenerTouchOneByOne::create();
        // The incremented count is always above zero, so this returns true and claims the touch.
        touch->onTouchBegan = [&](Touch*, Event*) { return ++sceneTouches > 0; };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, catcher.get());
        auto keys = EventListenerKeyboard::create();
        // Press and release are counted separately, so one back key that reaches the game adds
        // two.
        keys->onKeyPressed = [&](KeyCode, Event*) { ++sceneBacks; };
        keys->onKeyReleased = [&](KeyCode, Event*) { ++sceneBacks; };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, catcher.get());
        s->addChild(catcher, 100);
    };
    sceneInput(scene());
    QBPlatformHandler::showTipsDialog("first");
    QBPlatformHandler::showExitView();
    settle();
    engine().tap(20, 20);  // on the dim layer, away from any button
    EXPECT_EQ(sceneTouches, 0);

    // A new scene comes in beneath the dialogs.
    director()->replaceScene(Scene::create());
    // The step lets the replacement take effect before scene() is asked for the new scene.
    engine().step();
    // These listeners are added after the dialogs opened, so the dialogs must win by their place
    // above the scene and not by having registered first.
    sceneInput(scene());
    ASSERT_EQ(overlay()->getDialogs().size(), 2u);
    engine().tap(20, 20);
    EXPECT_EQ(sceneTouches, 0);

    engine().keyBack();
    EXPECT_EQ(sceneBacks, 0) << "the back key closes the top dialog and goes no further";
    ASSERT_EQ(overlay()->getDialogs().size(), 1u);
    // The exit view was opened last and closes first, which leaves the tips dialog beneath it.
    EXPECT_EQ(overlay()->getTopDialog()->getDialogName(), "tips");
    engine().keyBack();
    EXPECT_TRUE(overlay()->getDialogs().empty());
    EXPECT_EQ(sceneBacks, 0);
    engine().keyBack();
    EXPECT_EQ(sceneBacks, 2) << "with no dialog the game has the back key again";
    // The same point that the dim layer swallowed twice now reaches the game, which shows that the
    // earlier zeros came from the dialogs and not from a catcher that hears nothing.
    engine().tap(20, 20);
    EXPECT_EQ(sceneTouches, 1);
}

TEST_F(DesktopHostTest, AForcedUpdateIgnoresTheBackKeyAndAnExitViewIsNotAskedTwice) {
    QBPlatformHandler::showWebDialog("Update now", "https://tarrow.example/dl", true);
    settle();
    engine().keyBack();
    ASSERT_EQ(overlay()->getDialogs().size(), 1u);
    // The back key left the forced dialog open, so it is closed from code; otherwise the count
    // below would include it.
    overlay()->getTopDialog()->close();

    QBPlatformHandler::showExitView();
    QBPlatformHandler::showExitView();
    EXPECT_EQ(overlay()->getDialogs().size(), 1u);
}

// A reset of the director takes the overlay off the stage while the host lives on. The host must
// notice this at its next call and build a new overlay, not add dialogs to the old one.
TEST_F(DesktopHostTest, AfterADirectorResetTheDialogsComeBackWithAWorkingBackKey) {
    QBPlatformHandler::showTipsDialog("before the reset");
    director()->reset();  // drops the notification node and every listener
    director()->runWithScene(Scene::create());
    // Running a new scene does not bring the overlay back by itself; the next dialog does.
    EXPECT_EQ(director()->getNotificationNode(), nullptr);

    QBPlatformHandler::showExitView();
    ASSERT_EQ(overlay()->getDialogs().size(), 1u) << "a fresh overlay, without the old dialog";
    EXPECT_EQ(director()->getNotificationNode(), overlay());
    settle();
    // The reset dropped the old key listener, so this closes the dialog only if the new overlay
    // has registered one again.
    engine().keyBack();
    EXPECT_TRUE(overlay()->getDialogs().empty());
}
