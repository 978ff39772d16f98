// GameOverLayer: the dialog that announces the winner when a game ends.
//
// The board builds it with the winning colour (through the factory that registerWithBoard
// installs) and adds it to the running scene. Whoever looks at it sees at once which side won
// and whether a person or the computer did: the title banner is "VICTORY!" for a person's seat
// and "GAME OVER" for the computer's; the message line shows the winner's aeroplane large on a
// bright disc rimmed in its colour, the side's name in words on a pill of its colour, and
// "wins!" (a person) or "computer wins" (the computer). Building it also runs the end-of-game
// prompt check of the promotion layer and asks the host for an interstitial. Restart has the
// game screen restart the board and removes the dialog; Home and the back key replace the scene
// with a new menu scene.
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
    // A person's seat won (read from the seats when the dialog was built).
    bool isPersonsWin() const { return personWon_; }
    // The dialog panel (what pops in).
    engine::Sprite* getPanel() const { return panel_; }
    // The winner's aeroplane on its disc, first in the message line.
    engine::Sprite* getWinnerPlane() const { return winnerPlane_; }
    // The side's name on its colour, after the aeroplane.
    engine::Sprite* getSideName() const { return sideName_; }

protected:
    explicit GameOverLayer(GAME_COLOR color);
    ~GameOverLayer() override;

private:
    const GAME_COLOR color_;
    bool personWon_ = false;
    engine::Sprite* panel_ = nullptr;        // child of this layer
    engine::Sprite* winnerPlane_ = nullptr;  // inside the message line
    engine::Sprite* sideName_ = nullptr;     // inside the message line
};
