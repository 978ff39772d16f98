// RandomDice: the die below the board.
//
// Shows whose turn it is (a localized "roll" caption in the current colour), takes a person's
// tap when the turn engine allows it (a tap goes to the tap callback, which decides whether to
// roll; without one the die rolls itself), rolls a value 1 to 6 with a 0.72 s animation and sounds,
// shows the result face and, 0.8 s later, reports through one callback. Computer players roll
// it through GameBoard::shakeDice without a tap. While a tap would roll it, the keyboard focus
// may rest on it, and Enter there (or Space anywhere) rolls it as the tap does.
//
// The values come from one process-wide std::mt19937, seeded once at start-up (seedRandom) by
// --seed or the clock; each roll is (next value mod 6) + 1. Tests may install their own value
// source to script the rolls.
//
// Lifetime: a node, made by create() and held by its parent (the board). Its report is a
// one-shot callback of the scheduler on the die itself, so it stops with the die when the die
// leaves the stage. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "data/GameTypes.h"
#include "engine/Animation.h"
#include "engine/Focusable.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/GameSprites.h"

class RandomDice : public engine::Node, public engine::Focusable {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Called with the die 0.8 s after a result is shown.
    using DiceOverCallback = std::function<void(engine::Node* sender)>;
    // Supplies the next roll (expected 1..6; other values are clamped into 1..6 and logged).
    using ValueSource = std::function<int()>;
    // Called when a person taps the die while it may be tapped.
    using TapCallback = std::function<void()>;

    // Seconds of the roll animation: 3 rounds of 3 frames at 0.08 s.
    static constexpr float kRollDuration = 0.72f;
    // Seconds between the result being shown and the report.
    static constexpr float kReportDelay = 0.8f;

    // The die with its resting face and caption sprite; nothing when initialisation fails.
    static engine::RefPtr<RandomDice> create();
    bool init() override;

    // The last value rolled; 0 before the first roll.
    virtual int getDiceNumber() const;
    virtual void setDiceOverCallback(DiceOverCallback callback);
    // Replaces the tap callback (an empty function: a tap rolls the die at once).
    void setTapCallback(TapCallback callback) { tapCallback_ = std::move(callback); }

    // Allows or forbids a person's roll by a tap.
    void setCanClick(bool canClick);
    bool getCanClick() const { return canClick_; }
    // True while the roll animation runs.
    bool isRolling() const { return rolling_; }
    // Shows the caption of `color` and the resting face.
    void setUserColor(GAME_COLOR color);
    // Rolls now, whatever getCanClick says (the computer players' path).
    void randomADiceNumber();
    // The end of the roll animation: shows the face and schedules the report.
    void showRandomDiceResult();

    // The die picture's rectangle around the node's origin (where a tap counts).
    const engine::Rect& getTouchRect() const { return touchRect_; }
    engine::Sprite* getDiceSprite() const { return diceSprite_.get(); }
    engine::Sprite* getLabelSprite() const { return labelSprite_.get(); }

    // Seeds the process-wide generator (start-up: --seed or the clock).
    static void seedRandom(uint32_t seed);
    // Replaces the generator by `source` (tests); an empty function restores the generator.
    static void setValueSource(ValueSource source);
    // The next value 1..6 from the source in use.
    static int nextValue();

    // Focusable: usable while a person's tap would roll it; activating is the tap (through the
    // tap callback, as a touch); Space does it wherever the focus is. It asks for the focus before the buttons.
    bool isFocusUsable() const override { return canClick_ && !rolling_; }
    void activateFocus() override;
    engine::Rect getFocusBounds() const override;
    int getFocusPriority() const override { return kFocusPriority; }
    engine::KeyCode getFocusShortcut() const override { return engine::KeyCode::KEY_SPACE; }
    static constexpr int kFocusPriority = 1;

    // Schedule key of the report.
    static constexpr const char* kDiceOverKey = "diceOver";

protected:
    RandomDice() = default;

private:
    bool onTouchBegan(const engine::Vec2& location);
    void onTouchEnded(const engine::Vec2& location);
    // A person's tap (or Enter or Space on it): to the tap callback, else a roll at once.
    void tapped();
    // The roll's frames as one animation, or null when the frames are missing.
    const engine::RefPtr<engine::Animation>& rollAnimation();

    int diceNumber_ = 0;
    DiceOverCallback diceOverCallback_;
    TapCallback tapCallback_;
    engine::RefPtr<engine::Sprite> diceSprite_;
    engine::RefPtr<engine::Sprite> labelSprite_;
    engine::Rect touchRect_;
    bool pressed_ = false;
    bool rolling_ = false;
    bool canClick_ = false;
    engine::RefPtr<engine::Animation> rollAnimation_;
    uint64_t rollAnimationVersion_ = 0;  // of the frame cache it was built from
    // The roll (its frames, then the result), run again at every roll while it stays valid.
    engine::RefPtr<engine::Action> rollAction_;
    engine::RefPtr<engine::Animation> rollActionAnimation_;  // what it was built from
    gamesprites::KeptFrame restFrame_;
    std::array<gamesprites::KeptFrame, 7> pointFrames_;              // by face value
    std::array<gamesprites::KeptFrame, kColorCount> captionFrames_;  // "roll" captions by colour
};
