// Keys and game controllers from SDL as engine keys: the keyboard's keys (and their repeats), and a
// virtual game controller that SDL reports plugged in and out while the test runs, its d-pad,
// buttons and left stick.
#include "engine/backends/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Headless.h"
#include "engine/Scene.h"

using engine::KeyCode;
using engine::SdlInput;

namespace {

// Every key the scene's keyboard listener hears: ('p'ressed or 'r'eleased, key).
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its video driver from this variable when its video part starts, so it is set
        // before anything below could start it. The dummy driver needs no display.
        env_.set("SDL_VIDEODRIVER", "dummy");
        // By default SDL drops joystick input while the program's windows lack keyboard focus. The
        // hint lets the virtual pad's presses through whatever the focus is.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        headless_ = std::make_unique<engine::Headless>();
        auto scene = engine::Scene::create();
        auto keys = engine::EventListenerKeyboard::create();
        // Both handlers append to the one list, so a test can compare presses and releases as a
        // single ordered sequence.
        keys->onKeyPressed = [this](KeyCode k, engine::Event*) { heard.emplace_back('p', k); };
        keys->onKeyReleased = [this](KeyCode k, engine::Event*) { heard.emplace_back('r', k); };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys,
                                                                                                      scene.get());
        engine::Director::getInstance()->runWithScene(scene);
        // Built on the Director's dispatcher, so it comes after headless_ and the scene, and
        // TearDown lets go of it before headless_.
        input_ = std::make_unique<SdlInput>(*engine::Director::getInstance()->getEventDispatcher());
        // The focus navigator would take the navigation keys; these tests listen to every key.
        engine::Director::getInstance()->getEventDispatcher()->setFocusNavigator(nullptr);
    }
    void TearDown() override {
        // A test may end with the pad still plugged in. Unplugging runs a pump, which uses both
        // input_ and headless_, so it has to come before either is reset.
        if (pad_) unplug();
        // Puts back the navigator that SetUp took out of the dispatcher.
        engine::Director::getInstance()->getEventDispatcher()->setFocusNavigator(
            engine::Director::getInstance()->getFocusNavigator());
        input_.reset();
        headless_.reset();
    }
    // Hands SDL's queue to the input, then runs a frame.
    void pump() {
        // The queue is emptied completely before the one frame runs. The result of handleEvent is
        // ignored, as events the input does not want are simply dropped here.
        SDL_Event e;
        while (SDL_PollEvent(&e)) input_->handleEvent(e);
        headless_->step();
    }
    // Attaches a virtual pad with every controller axis and button and no hats, then pumps, so
    // that input_ has already seen the device when the caller goes on.
    void plug() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index_, 0) << SDL_GetError();
        // The calls that set virtual buttons and axes take an open joystick, so the test keeps a
        // handle of its own.
        pad_ = SDL_JoystickOpen(index_);
        ASSERT_NE(pad_, nullptr) << SDL_GetError();
        pump();
    }
    // Clearing pad_ tells TearDown that nothing is left to detach. The pump at the end delivers
    // the removal to input_.
    void unplug() {
        SDL_JoystickClose(pad_);
        pad_ = nullptr;
        SDL_JoystickDetachVirtual(index_);
        pump();
    }
    // SDL turns the virtual state into events when it is polled, by comparing it with the last
    // state. Each change therefore gets its own pump: a press and release set between two polls
    // would leave no difference to report.
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(pad_, b, down ? 1 : 0);
        pump();
    }
    // Both axes are set before the one pump, so a slant arrives within a single frame. Values must
    // lie in -32768..32767, or the casts would change them.
    void stick(int x, int y) {
        SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
        SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
        pump();
    }
    // Builds a key event by hand, to be given to handleEvent directly without SDL's queue. Type
    // and state are kept in agreement, and unset fields are zero.
    static SDL_Event keyEvent(SDL_Keycode sym, Uint16 mod, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }

    // Declared first, so it outlives the other members while the listener's handlers can still
    // write to it. It grows until a test clears it.
    std::vector<std::pair<char, KeyCode>> heard;
    enginetest::ScopedEnv env_;
    std::unique_ptr<engine::Headless> headless_;
    std::unique_ptr<SdlInput> input_;
    // Not null exactly while a pad is plugged in and opened; TearDown goes by this.
    SDL_Joystick* pad_ = nullptr;
    int index_ = -1;
};

TEST_F(SdlInputTest, KeyboardKeysBecomeTheGamesKeys) {
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        KeyCode expected;
    } cases[] = {
        {SDLK_ESCAPE, KMOD_NONE, KeyCode::KEY_BACK},     {SDLK_BACKSPACE, KMOD_NONE, KeyCode::KEY_BACK},
        {SDLK_AC_BACK, KMOD_NONE, KeyCode::KEY_BACK},    {SDLK_TAB, KMOD_NONE, KeyCode::KEY_TAB},
        {SDLK_TAB, KMOD_LSHIFT, KeyCode::KEY_BACKTAB},   {SDLK_TAB, KMOD_RSHIFT, KeyCode::KEY_BACKTAB},
        {SDLK_LEFT, KMOD_NONE, KeyCode::KEY_LEFT_ARROW}, {SDLK_RIGHT, KMOD_NONE, KeyCode::KEY_RIGHT_ARROW},
        {SDLK_UP, KMOD_NONE, KeyCode::KEY_UP_ARROW},     {SDLK_DOWN, KMOD_NONE, KeyCode::KEY_DOWN_ARROW},
        {SDLK_RETURN, KMOD_NONE, KeyCode::KEY_ENTER},    {SDLK_KP_ENTER, KMOD_NONE, KeyCode::KEY_ENTER},
        {SDLK_RETURN, KMOD_LALT, KeyCode::KEY_NONE},  // the window's fullscreen key
        {SDLK_SPACE, KMOD_NONE, KeyCode::KEY_SPACE},     {SDLK_PAUSE, KMOD_NONE, KeyCode::KEY_PAUSE},
        {SDLK_a, KMOD_NONE, KeyCode::KEY_NONE},          {SDLK_F11, KMOD_NONE, KeyCode::KEY_NONE},
    };
    for (const Case& c : cases) {
        // Only the symbol and the modifiers are filled in, so the mapping has to follow from these
        // two alone.
        SDL_Keysym k{};
        k.sym = c.sym;
        k.mod = c.mod;
        EXPECT_EQ(SdlInput::keyFor(k), c.expected) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
    }
}

// Eight events go in and five are heard. The repeated Down counts as a second press, the repeated
// Return is swallowed, the Escape marked as a repeat gives nothing, and Q has no engine key.
TEST_F(SdlInputTest, HeldKeysRepeatOnlyWhereRepeatingMeansSomething) {
    for (const SDL_Event& e :
         {keyEvent(SDLK_DOWN, 0, true), keyEvent(SDLK_DOWN, 0, true, true), keyEvent(SDLK_DOWN, 0, false),
          keyEvent(SDLK_RETURN, 0, true), keyEvent(SDLK_RETURN, 0, true, true), keyEvent(SDLK_RETURN, 0, false),
          keyEvent(SDLK_ESCAPE, 0, true, true), keyEvent(SDLK_q, 0, true)}) {
        SDL_Event copy = e;
        // True even for the swallowed repeats and for Q: the result says that the event was a
        // keyboard event, not that a key was passed on.
        EXPECT_TRUE(input_->handleEvent(copy));
    }
    headless_->step();
    const std::vector<std::pair<char, KeyCode>> expected = {
        {'p', KeyCode::KEY_DOWN_ARROW}, {'p', KeyCode::KEY_DOWN_ARROW}, {'r', KeyCode::KEY_DOWN_ARROW},
        {'p', KeyCode::KEY_ENTER},      {'r', KeyCode::KEY_ENTER},
    };
    EXPECT_EQ(heard, expected);
    SDL_Event other{};
    other.type = SDL_MOUSEMOTION;
    EXPECT_FALSE(input_->handleEvent(other));  // not the input's
}

TEST_F(SdlInputTest, AControllerPluggedInWhileRunningPlaysAtOnceAndGoesWhenPulledOut) {
    ASSERT_EQ(input_->controllerCount(), 0u);
    plug();
    EXPECT_EQ(input_->controllerCount(), 1u);
    struct Press {
        SDL_GameControllerButton button;
        KeyCode key;  // KEY_NONE: a button the game does not use
    } presses[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::KEY_UP_ARROW},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::KEY_DOWN_ARROW},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::KEY_LEFT_ARROW},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::KEY_RIGHT_ARROW},
        {SDL_CONTROLLER_BUTTON_A, KeyCode::KEY_ENTER},
        {SDL_CONTROLLER_BUTTON_B, KeyCode::KEY_BACK},
        {SDL_CONTROLLER_BUTTON_START, KeyCode::KEY_PAUSE},
        {SDL_CONTROLLER_BUTTON_X, KeyCode::KEY_NONE},
    };
    for (const Press& p : presses) {
        // Starts each button with an empty list, so that only its own press and release are
        // compared.
        heard.clear();
        button(p.button, true);
        button(p.button, false);
        if (p.key == KeyCode::KEY_NONE) {
            EXPECT_TRUE(heard.empty()) << "button " << p.button;
        } else {
            EXPECT_EQ(heard, (std::vector<std::pair<char, KeyCode>>{{'p', p.key}, {'r', p.key}}))
                << "button " << p.button;
        }
    }
    unplug();
    EXPECT_EQ(input_->controllerCount(), 0u);
    // Plugged in again: a new device, which plays as well.
    plug();
    heard.clear();
    // Only the press is expected, as the button is still down when the test ends and TearDown
    // pulls the pad out.
    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(heard, (std::vector<std::pair<char, KeyCode>>{{'p', KeyCode::KEY_ENTER}}));
}

// The point where a push counts and the point where the stick is armed again differ, so a stick
// wavering near one of them does not repeat. The test pins 10000 as too little, 25000 as enough,
// and 12000 as not yet back.
TEST_F(SdlInputTest, TheLeftStickPushesOnceUntilItComesBackToTheCentre) {
    plug();
    heard.clear();
    // Returns the presses since the last call and empties the list. Releases are thrown away, so
    // this test says nothing about when they come.
    auto pressed = [this] {
        std::vector<KeyCode> keys;
        for (const auto& [kind, key] : heard) {
            if (kind == 'p') keys.push_back(key);
        }
        heard.clear();
        return keys;
    };
    stick(10000, 0);  // less than half way: nothing
    EXPECT_TRUE(pressed().empty());
    stick(30000, 0);  // right
    stick(32000, 0);  // still held: not again
    EXPECT_EQ(pressed(), (std::vector<KeyCode>{KeyCode::KEY_RIGHT_ARROW}));
    stick(12000, 0);  // back a little, not near the centre: still not again
    stick(30000, 0);
    EXPECT_TRUE(pressed().empty());
    stick(0, 0);       // the centre re-arms it
    stick(0, -30000);  // up (SDL's y grows downward)
    EXPECT_EQ(pressed(), (std::vector<KeyCode>{KeyCode::KEY_UP_ARROW}));
    stick(0, 0);
    // Half way is about 16384: x at -12000 stays below it and y at 25000 is beyond it, so only the
    // down key may come, with no left key beside it.
    stick(-12000, 25000);  // a slant: the axis pushed past half way decides, down
    EXPECT_EQ(pressed(), (std::vector<KeyCode>{KeyCode::KEY_DOWN_ARROW}));
    stick(0, 0);
    stick(-30000, 0);
    EXPECT_EQ(pressed(), (std::vector<KeyCode>{KeyCode::KEY_LEFT_ARROW}));
}

}  // namespace
