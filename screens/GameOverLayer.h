// GameOverLayer: the dialog that announces the winner when a game ends.
//
// The board builds it with the winning colour (through the factory that registerWithBoard
// installs) and adds it to the running scene. It shows "congratulate", the winner's aeroplane in
// the current style and "result_win"; building it also runs the end-of-game prompt check of the
// promotion layer and asks the host for an interstitial. Restart has the game screen restart the
// board and removes the dialog; Home and the back key replace the scene with a new menu scene.
//
// Lifetime: made by create() and owned by the scene it is added to. The constructor loads
// "res/prompt.plist"; the destructor removes its frames and the texture "res/prompt.png".
// Main thread only.
#pragma once

#include "data/GameTypes.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "screens/KeyBackListener.h"

class GameOverLayer : public engine::Layer, public KeyBackListener {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // The dialog for `color`'s win, or nothing when the layer initialisation fails.
    static engine::RefPtr<GameOverLayer> create(GAME_COLOR color);
    bool init() override;

    // Installs GameOverLayer::create as the board's game-over layer factory (done at start-up).
    static void registerWithBoard();

    // Restart button: button sound, the game screen restarts the board, the dialog goes.
    void onRestart(engine::Ref* sender);
    // Home button: button sound, then a new menu scene.
    void onHome(engine::Ref* sender);
    // Back key: exactly onHome.
    void KeyBackHandler() override;

    GAME_COLOR getWinnerColor() const { return color_; }
    // The dialog panel (what pops in).
    engine::Sprite* getPanel() const { return panel_; }
    // The winner's aeroplane between the two texts.
    engine::Sprite* getWinnerPlane() const { return winnerPlane_; }

protected:
    explicit GameOverLayer(GAME_COLOR color);
    ~GameOverLayer() override;

private:
    const GAME_COLOR color_;
    engine::Sprite* panel_ = nullptr;        // child of this layer
    engine::Sprite* winnerPlane_ = nullptr;  // inside the message line
};
